// The document run of the NFC-e driver: the header, payment and item queries of a stored sale, the
// blocks in the engine's order, the closing commands, signing, the XML and its validation.

#include <QTime>
#include <functional>
#include <map>

#include "consumer_fiscal/BlocosNFCe.h"
#include "consumer_fiscal/CabecalhoNFCe.h"
#include "consumer_fiscal/ComandosNFCe.h"
#include "consumer_fiscal/uClass_NFCe.h"
#include "consumer_fiscal/uClass_NFCeConfig.h"
#include "fiscal/ComandosNFe.h"
#include "fiscal/SegredosFiscais.h"
#include "framework/ComandoPreparado.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilCompactacao.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/UtilDLL_Texto.h"
#include "masterdata/uClass_CNPJ_CPF.h"
#include "platform/host/dk_cmyf.h"
#include "tax/TributacaoProdutoCTRL.h"

namespace {

namespace LC = LeituraCampos;

// Every step's log line goes under this name, so one run's steps can be told apart in the log.
const QString kClasseLog = QStringLiteral("GerarNota");
// Caps the additional information for the tax authority: a longer text is cut to 4997 characters
// and "..." is appended, giving exactly 5000.
constexpr int kTamanhoInfoComplementar = 5000;

// Where the key of the sale goes in every statement below.
QString condicaoChave(const QString& alias) {
    // The four parameters come in the order fg, nota, tipo, serie, the same order ligarChave binds
    // them. With alias "v1" this gives " v1.lct_fg = :fg and v1.lct_nota = :nota and ...".
    return QStringLiteral(
               " %1.lct_fg = :fg and %1.lct_nota = :nota and %1.lct_tipo = :tipo and %1.lct_serie = :serie ")
        .arg(alias);
}

// The per-tax row of an item of the sale (base operation 0, participant 0).
QString juntaImposto(const QString& tabela, const QString& alias, const QString& extra = QString()) {
    // A left join, so an item without that tax's row still appears, with nulls. extra is appended
    // after the sequence condition, for example " and aj.lct_operador = 13" for the ICMS
    // adjustment row.
    return QStringLiteral(
               " left join %1 %2 on %2.lct_fg = t2.lct_fg and %2.lct_base_oper = 0 and %2.lct_tipo = "
               "t2.lct_tipo and "
               "%2.lct_nota = t2.lct_nota and %2.lct_serie = t2.lct_serie and %2.lct_codigo_participante = 0 "
               "and "
               "%2.lct_seq = t2.lct_seq%3")
        .arg(tabela, alias, extra);
}

// Binds positionally: FG, note number, the type number derived from the operation, and series.
// Every statement that uses it must name its key parameters in that order.
void ligarChave(int canal, const TReg_ChaveVenda& chave) {
    MapaLinha::Valores v(canal);
    v.inteiro(chave.FG);
    v.inteiro(chave.Nota);
    v.inteiro(TTiposNotaVenda::Get_NumTipo(chave.Operacao));
    v.texto(chave.Serie);
}

// Each alias is read as long text into the line map under its own name, so the fillers look values
// up by alias.
TLinhaNFCe lerLinha(int canal, const QStringList& aliases) {
    TLinhaNFCe l;
    for (const QString& a : aliases) l.insert(a, LC::TextoLongo(canal, a));
    return l;
}

// The aliases of a select list: the word after each " as ".
QStringList procurarAliases(const QString& sql) {
    QStringList r;
    const QString baixo = sql.toLower();
    qsizetype i = 0;
    // The search runs on a lowered copy, so " AS " matches too, while the name is cut from the
    // original text with its own case.
    while ((i = baixo.indexOf(QLatin1String(" as "), i)) >= 0) {
        i += 4;
        qsizetype f = i;
        while (f < sql.size() && (sql.at(f).isLetterOrNumber() || sql.at(f) == QLatin1Char('_'))) ++f;
        // Takes the run of letters, digits and underscores after " as ". For "v1.lct_fg as
        // id_filial, v1.lct_nota as id_nota" this yields id_filial and id_nota; " as (" yields
        // nothing.
        if (f > i) r << sql.mid(i, f - i);
    }
    return r;
}

// The same, found once per statement text: the run's few texts are fixed (the header's runs to
// five kilobytes, lowered and searched for every note otherwise).
QStringList aliasesDe(const QString& sql) {
    // The cache is keyed by the whole statement text, one per thread, so threads never share it.
    thread_local QHash<QString, QStringList> achados;
    const auto it = achados.constFind(sql);
    if (it != achados.constEnd()) return *it;
    // Past 16 texts the whole cache is dropped and refilled from the next lookups.
    if (achados.size() >= 16) achados.clear();  // never more than a handful; a bound all the same
    return *achados.insert(sql, procurarAliases(sql));
}

// The run's longest selects over the note's key, prepared on the server once per connection and
// then run by EXECUTE with the key: their parse and the setup of their many joins were most of
// what the server spent on them, for every note.
void abrirPreparado(int canal, const QString& nome, const QString& sql, const TReg_ChaveVenda& chave) {
    // Keyed by name only and shared by every channel: a name always runs the text it was first
    // prepared with. That is why callers give each tax-table variant its own name (_0 and _1).
    static std::map<QString, preparado::Comando> feitos;
    auto it = feitos.find(nome);
    if (it == feitos.end()) {
        preparado::Comando p = preparado::Montar(nome, sql);
        // The key binds in ligarChave's order.
        const QStringList ordem{QStringLiteral("fg"), QStringLiteral("nota"), QStringLiteral("tipo"),
                                QStringLiteral("serie")};
        // ligarChave binds positionally, so the prepared statement's parameters must appear as fg,
        // nota, tipo, serie. Otherwise this throws with the name and the text, and nothing is
        // stored, so the next call checks again.
        if (MapaLinha::ValoresNomeados::NomesNaOrdem(p.execucao) != ordem)
            throw Exception(QStringLiteral("Chave fora de ordem em ") + nome + QStringLiteral(": ") +
                            p.execucao);
        it = feitos.emplace(nome, std::move(p)).first;
    }
    // The lambda sends the EXECUTE text, binds the key and opens the result; the caller then reads
    // the rows from the channel as from any select.
    preparado::Executar(canal, it->second, [&] {
        Envia_SQL(it->second.execucao);
        ligarChave(canal, chave);
        Exec_SQL(canal, EXEC_ABRIR);
    });
}

// Builds one lot's fixed-width text of 68 characters: number 20, expiry 10, quantity 8,
// registration 20 and manufacture 10. Each part is right-justified and cut to its width, so "L1"
// becomes 18 spaces followed by "L1".
QString textoLotes(int canal) {
    const auto direita = [](const QString& t, int n) { return t.rightJustified(n, QLatin1Char(' '), true); };
    const QString fabricacao = LC::Texto(canal, QStringLiteral("lote_fabricacao"));
    return direita(LC::Texto(canal, QStringLiteral("lote_numero")), 20) +
           direita(LC::Texto(canal, QStringLiteral("lote_validade")), 10) +
           direita(Texto_ValorNFe(LC::MoedaBranda(canal, QStringLiteral("lote_qtde"))), 8) +
           direita(LC::Texto(canal, QStringLiteral("lote_registro")), 20) + direita(fabricacao, 10);
}

}  // namespace

// What one run reads and keeps.
struct TClass_NFCe::TNotaNFCe {
    // The sale's key, bound into every statement of the run.
    TReg_ChaveVenda chave;
    TOpcoesGerarNota opcoes;
    // The name of the current step; GerarNota puts it into the error status when an exception
    // escapes.
    QString passo;
    // Set by Consultar_Token; it chooses between the two variants of the header and item
    // statements.
    bool novasTabelas = false;
    // Decides whether the URL block is sent before the XML, or the QR code is built after a first
    // XML.
    bool layout400 = true;
    QString idToken, token, urlQRCode, urlDanfe;
    // The note value read with the header; it feeds the payments and overrides the summed total of
    // the items.
    Currency totalNota;
    std::uint8_t indicadorPagamento = 0;
    bool icmsEfetivo = false;  // the issuer's state asks for the items' effective-ICMS group
    TReg_Emitente emitente;
    TReg_RespTecnico respTecnico;
    TReg_CSRT csrt;
    // Read with the header and sent in the CSRT blocks together with the CSRT record.
    QString hashCSRT;

    // The numeric note type derived from the sale's operation, as bound into the statements.
    int tipo() const { return TTiposNotaVenda::Get_NumTipo(chave.Operacao); }
    bool homologacao() const { return chave.Operacao == TOperacaoVenda::HomologacaoNFCe; }
};

// ---- header -----------------------------------------------------------------------------------

namespace {

// What the buyer's presence and the items' effective-ICMS group depend on, read with the header
// rather than by three statements of their own: a freight taxation entry of note type 7 that does
// not post the tax (paricm5, whose key is the note type), the freight price of the first
// requisition linked to the note, and the effective-ICMS switch of the issuer's state (paricm6,
// keyed by state).
const QString kPresencaEIcmsEfetivo = QStringLiteral(
    " exists(select 1 from paricm5 p5 where p5.icm_tipo_nota = 7 and p5.icm_lanca_imposto = 2) as "
    "presenca_frete_sem_imposto,"
    " (select rq.lct_preco_frete from requisicao_transplct1 rq inner join requisicao_vinculo_estlct1v vq on "
    "rq.lct_fg = vq.req_fg and rq.lct_nota = vq.req_numero and rq.lct_serie = vq.req_serie where vq.lct_fg = "
    "v1.lct_fg and vq.lct_nota = v1.lct_nota and vq.lct_tipo = v1.lct_tipo and vq.lct_serie = v1.lct_serie "
    "limit 1) as presenca_valor_frete,"
    " (select p6.icms_efetivo from paricm6 p6 where p6.icms_uf = ce.cid_uf limit 1) as icms_efetivo_uf");

// Builds the header statement for one kind of tax tables. The note's CFOP prefers an item whose
// CFOP equals the sale's nature of operation and falls back to item sequence 1. cfopItem ends in
// "and " so that either condition can follow it.
QString montarSqlCabecalho(bool novasTabelas) {
    const QString cfopItem =
        novasTabelas ? QStringLiteral(
                           "select x.lct_cfop_lcto from lctcfop x where x.lct_fg = v1.lct_fg and "
                           "x.lct_nota = v1.lct_nota and x.lct_tipo = v1.lct_tipo and x.lct_serie = "
                           "v1.lct_serie and x.lct_base_oper = 0 and x.lct_codigo_participante = 0 and ")
                     : QStringLiteral(
                           "select x.lct_cfop from estlct3v x where x.lct_fg = v1.lct_fg and x.lct_nota = "
                           "v1.lct_nota and x.lct_tipo = v1.lct_tipo and x.lct_serie = v1.lct_serie and ");
    const QString cfopCampo = novasTabelas ? QStringLiteral("x.lct_cfop_lcto") : QStringLiteral("x.lct_cfop");
    const QString cfopNota =
        QStringLiteral("coalesce((%1 %2 = v1.lct_nat_oper limit 1), (%1 x.lct_seq = 1 limit 1))")
            .arg(cfopItem, cfopCampo);
    // The CNAE of the first ISS item by sequence. The old tables find ISS items by taxation kind 4
    // and take the code from the product's taxation.
    const QString cnae =
        novasTabelas
            ? QStringLiteral(
                  "(select s.lct_cnae from lctiss s where s.lct_fg = v1.lct_fg and s.lct_nota = v1.lct_nota "
                  "and s.lct_tipo = v1.lct_tipo and s.lct_serie = v1.lct_serie and s.lct_base_oper = 0 and "
                  "s.lct_codigo_participante = 0 order by s.lct_seq limit 1)")
            : QStringLiteral(
                  "(select tp.trib_iss_cnae from estlct3v s inner join estlct2v s2 on s2.lct_fg = s.lct_fg "
                  "and "
                  "s2.lct_nota = s.lct_nota and s2.lct_tipo = s.lct_tipo and s2.lct_serie = s.lct_serie and "
                  "s2.lct_seq = s.lct_seq inner join tribproduto tp on tp.trib_fg = s.lct_fg and "
                  "tp.trib_cod_produto = s2.lct_codigo where s.lct_fg = v1.lct_fg and s.lct_nota = "
                  "v1.lct_nota "
                  "and s.lct_tipo = v1.lct_tipo and s.lct_serie = v1.lct_serie and s.lct_tipo_tributacao = 4 "
                  "order by s.lct_seq limit 1)");
    // The contingency entry open at the sale's time as one column, "dd/mm/yyyy hh:nn:ss" and the
    // justification, split apart when read: each subquery is planned on its own, and three cost the
    // server more than the rest of the select list.
    const QString contingencia = QStringLiteral(
        "(select concat(date_format(max(c.nfce_data_hora_entrada), '%d/%m/%Y %H:%i:%s'), "
        "max(c.nfce_justificativa)) from nfcecontingencia c where c.nfce_fg = v1.lct_fg and "
        "c.nfce_data_hora_entrada < timestamp(v1.lct_dt_emissao, v1.lct_hora) and "
        "(c.nfce_data_hora_saida is null or c.nfce_data_hora_saida > timestamp(v1.lct_dt_emissao, "
        "v1.lct_hora))) as id_contingencia, ");
    // Every inner join must find a row: a sale missing its NFC-e row, branch, state, city,
    // country, PAF info, customer, agreement or district returns nothing, and Gerar_Cabecalho
    // stops with the message that lists them. The destination CNPJ defaults to eleven zeros, and
    // the freight kind defaults to -1 when no transport row exists.
    return QStringLiteral(
               "select v1.lct_fg as id_filial, v1.lct_nota as id_nota, v1.lct_tipo as id_tipo, v1.lct_serie "
               "as id_serie,"
               " v1.lct_vlr_nota as id_vlr_nota, uf.uf_codigo_ibge as id_codigo_uf,"
               " (select cf.cfo_descricao from scfcfo cf where cf.cfo_cfop = %1 and cf.cfo_tipo = case when "
               "left(cf.cfo_cfop, 1) in ('1', '5') then 2 else 3 end limit 1) as id_natureza_operacao,"
               " v1.lct_cond_pgto as id_condicao_pagamento, v1.lct_dt_emissao as id_data_emissao,"
               " v1.lct_hora as id_hora_emissao, ce.cid_cod_ibge as id_ibge_cidade, par.nfce_ambiente as "
               "id_ambiente,"
               " inf.INF_VERSAO_PAF as id_versao_paf,")
               .arg(cfopNota) +
           contingencia +
           QStringLiteral(
               "v1.lct_tele_entrega as id_tele_entrega, n1.lct_nfce_chave_seguranca as "
               "lct_nfce_chave_seguranca,"
               " emp.scf_cnpj as emitente_cnpj, emp.scf_inscricao as emitente_inscricao, emp.scf_razao as "
               "emitente_razao,"
               " emp.scf_fantasia as emitente_fantasia, emp.scf_telefone as emitente_telefone, emp.scf_cep "
               "as emitente_cep,"
               " emp.scf_endereco as emitente_endereco, emp.scf_endereco_num as emitente_endereco_numero,"
               " emp.scf_complemento as emitente_complemento, emp.scf_bairro as emitente_bairro,"
               " ce.cid_cod_ibge as emitente_ibge_cidade, ce.cid_nome as emitente_cidade, ce.cid_uf as "
               "emitente_uf,"
               " ce.cid_codigo_pais_ibge as emitente_ibge_pais, pe.pais_nome as emitente_pais,"
               " emp.scf_enquadramento as emitente_enquadramento, emp.scf_inscr_mun as "
               "emitente_inscricao_municipal, ") +
           cnae +
           QStringLiteral(
               " as emitente_cnae,"
               " coalesce(n.lct_cliente_cpf_cnpj, '00000000000') as destinatario_cnpj, n.lct_cliente_nome as "
               "destinatario_nome,"
               " cli.cli_ie as destinatario_inscricao, cli.cli_suframa as destinatario_suframa,"
               " cli.cli_telefone as destinatario_telefone, cli.cli_cep as destinatario_cep,"
               " cli.cli_endereco as destinatario_endereco, cli.cli_endereco_num as "
               "destinatario_endereco_numero,"
               " cli.cli_complemento as destinatario_complemento, bai.bai_nome as destinatario_bairro,"
               " cc.cid_cod_ibge as destinatario_ibge_cidade, cc.cid_nome as destinatario_cidade, cc.cid_uf "
               "as "
               "destinatario_uf,"
               " cc.cid_codigo_pais_ibge as destinatario_ibge_pais, pc.pais_nome as destinatario_pais,"
               " cnv.cnv_matricula as destinatario_matricula, tel.tel_telefone as "
               "destinatario_entrega_telefone,"
               " tel.tel_endereco as destinatario_entrega_endereco, tel.tel_complemento as "
               "destinatario_entrega_complemento,"
               " tel.tel_nome_bairro as destinatario_entrega_bairro, ct.cid_cod_ibge as "
               "destinatario_entrega_ibge_cidade,"
               " ct.cid_nome as destinatario_entrega_cidade, ct.cid_uf as destinatario_entrega_uf,"
               " coalesce(tr.lct_tipo_frete, -1) as transporte_tipofrete, fo.cdf_cnpj as "
               "transporte_forn_cnpj,"
               " fo.cdf_razao as transporte_forn_nome, fo.cdf_inscricao as transporte_forn_inscricao,"
               " fo.cdf_endereco as transporte_forn_endereco, fo.cdf_endereco_num as "
               "transporte_forn_endereco_numero,"
               " cf2.cid_cod_ibge as transporte_forn_ibge_cidade, cf2.cid_nome as transporte_forn_cidade,"
               " cf2.cid_uf as transporte_forn_uf, tr.lct_veic_placa as transporte_placa, tr.lct_veic_uf as "
               "transporte_uf_placa,"
               " n3.lct_resptec_id as lct_resptec_id, n3.lct_csrt_uf as lct_csrt_uf, n3.lct_csrt_id as "
               "lct_csrt_id,"
               " n3.lct_nfce_hashcsrt as lct_nfce_hashcsrt, rt.rt_cnpj as rt_cnpj, rt.rt_contato as "
               "rt_contato,"
               " rt.rt_email as rt_email, rt.rt_telefone as rt_telefone, cs.csrt_codigo as csrt_codigo,") +
           kPresencaEIcmsEfetivo +
           QStringLiteral(
               " from estlct1v v1"
               " inner join nfcelct n on n.lct_fg = v1.lct_fg and n.lct_nota = v1.lct_nota and n.lct_tipo = "
               "v1.lct_tipo "
               "and n.lct_serie = v1.lct_serie"
               " inner join scfemp emp on emp.scf_fg = v1.lct_fg"
               " inner join caduf uf on uf.uf_sigla = emp.scf_estado"
               " inner join carcid ce on ce.cid_cidade = emp.scf_cod_cidade"
               " inner join parnfce par on par.nfce_fg = v1.lct_fg"
               " inner join scfinfo inf on inf.inf_fg = v1.lct_fg"
               " inner join cadpais pe on pe.pais_codigo = ce.cid_codigo_pais_ibge"
               " inner join cadcli cli on cli.cli_codigo = v1.lct_cod_cliente"
               " inner join clicnv cnv on cnv.cnv_cliente = v1.lct_cod_cliente and cnv.cnv_empresa = "
               "v1.lct_empresa"
               " inner join cadbai bai on bai.bai_codigo = cli.cli_bairro and bai.bai_cidade = cli.cli_cidade"
               " inner join carcid cc on cc.cid_cidade = cli.cli_cidade"
               " inner join cadpais pc on pc.pais_codigo = cc.cid_codigo_pais_ibge"
               " left join nfcelct1 n1 on n1.lct_fg = v1.lct_fg and n1.lct_nota = v1.lct_nota and "
               "n1.lct_tipo = "
               "v1.lct_tipo and n1.lct_serie = v1.lct_serie"
               " left join cartel tel on tel.tel_fg = v1.lct_fg and tel.tel_numero = v1.lct_duplicata"
               " left join carcid ct on ct.cid_cidade = tel.tel_cod_cidade"
               " left join transplct1 ca on ca.lct_fg = v1.lct_fg and ca.lct_nota = v1.lct_nota and "
               "ca.lct_tipo = "
               "v1.lct_tipo and ca.lct_serie = v1.lct_serie and ca.lct_seq_nf = 1 and ca.lct_base_oper = 0"
               " left join transplct tr on tr.lct_seq = ca.lct_seq"
               " left join cpacdf fo on fo.cdf_cod_forn = tr.lct_transp_cod_forn"
               " left join carcid cf2 on cf2.cid_cidade = fo.cdf_cidade"
               " left join nfcelct3 n3 on n3.lct_fg = v1.lct_fg and n3.lct_nota = v1.lct_nota and "
               "n3.lct_tipo = "
               "v1.lct_tipo and n3.lct_serie = v1.lct_serie"
               " left join resptecnico rt on rt.rt_id = n3.lct_resptec_id"
               " left join csrtuf cs on cs.csrt_uf = n3.lct_csrt_uf and cs.csrt_id = n3.lct_csrt_id"
               " where") +
           condicaoChave(QStringLiteral("v1"));
}

}  // namespace

QString SqlCabecalhoNFCe(bool novasTabelas) {
    // Written once per kind of tax tables: the text never changes.
    static const QString textos[2] = {montarSqlCabecalho(false), montarSqlCabecalho(true)};
    return textos[novasTabelas ? 1 : 0];
}

// Reads the header row by the statement's own aliases and splits the contingency column.
// Characters 0 to 9 are the date, 11 to 18 the time, and from 19 on the justification, the width
// the server's date_format writes. An empty value gives three empty fields, and a statement
// without the column is returned unchanged.
TLinhaNFCe LinhaCabecalhoNFCe(int canal, const QString& sql) {
    TLinhaNFCe l = lerLinha(canal, aliasesDe(sql));
    const auto contingencia = l.constFind(QStringLiteral("id_contingencia"));
    if (contingencia == l.constEnd()) return l;
    const QString entrada = *contingencia;  // "" when the sale was not under a contingency entry
    l.erase(contingencia);
    l.insert(QStringLiteral("id_data_cont"), entrada.left(10));
    l.insert(QStringLiteral("id_hora_cont"), entrada.mid(11, 8));
    l.insert(QStringLiteral("id_just_cont"), entrada.mid(19));
    return l;
}

// Fills the header part of n and id_ that the later steps read: the total, the payment indicator,
// the effective-ICMS switch, the issuer with its CRT and the environment kind in id_. It sends the
// ID, issuer, destination and transport blocks and keeps the technical responsible and the CSRT
// for the closing.
void TClass_NFCe::Gerar_Cabecalho(TNotaNFCe& n) {
    const int c = Canal();
    n.passo = QStringLiteral("GERAR_NOTA(ID,EMIT,DEST)");
    AddLogFile(n.passo, kClasseLog, QString());
    const QString sql = SqlCabecalhoNFCe(n.novasTabelas);
    // The prepared name follows the table kind, because abrirPreparado keeps each name bound to
    // the first text it saw.
    abrirPreparado(
        c, n.novasTabelas ? QStringLiteral("mrq_nfce_cabecalho_1") : QStringLiteral("mrq_nfce_cabecalho_0"),
        sql, n.chave);
    // Any of the header's inner joins missing a row gives no row at all; the exception reaches
    // GerarNota, which prefixes the step.
    if (Exec_SQL(c, EXEC_EOF))
        throw Exception(
            QStringLiteral(
                "A venda %1 série %2 da filial %3 não foi encontrada com o registro da NFC-e, a filial "
                "(configuração NFC-e e PAF), o cliente, o convênio, o bairro e a cidade.")
                .arg(n.chave.Nota)
                .arg(n.chave.Serie)
                .arg(n.chave.FG));
    const TLinhaNFCe l = LinhaCabecalhoNFCe(c, sql);
    // Strict: a note value that is not a number fails the run instead of defaulting.
    n.totalNota = LC::MoedaEstrita(l.value(QStringLiteral("id_vlr_nota")));
    n.indicadorPagamento = Get_IndicadorPagamentoNFCe(l);
    // A null or non-numeric state switch counts as off.
    n.icmsEfetivo = LC::InteiroOuPadrao(l.value(QStringLiteral("icms_efetivo_uf")), 0) != 0;

    TContextoCabecalho ctx;
    ctx.homologacao = n.homologacao();
    ctx.forcarContingencia = n.opcoes.ForcarContingencia;
    ctx.ignorarContingencia = n.opcoes.IgnorarContingencia;
    // Deciphered with the branch's customer code; this reloads the configuration's branch object.
    ctx.ambiente = config_->DescriptografaAmbiente(l.value(QStringLiteral("id_ambiente")), n.chave.FG);
    ctx.presenca = PresencaCompradorNFCe(l);
    ctx.dispositivo = dispositivoSaida_;
    // The host's walk-in customer parameter goes to the destination filler as the consumer
    // registration.
    ctx.matriculaConsumidor = ParametrosHost::Texto(ParametroHost::ClienteBalcao);
    ctx.serieNumeracao = n.opcoes.SerieNumeracao;
    n.passo = QStringLiteral("REG_ID");
    Preencher_IDNFCe(l, ctx, id_);
    n.passo = QStringLiteral("REG_EMITENTE");
    Preencher_EmitenteNFCe(l, n.emitente);
    n.passo = QStringLiteral("REG_DESTINATARIO");
    TReg_Destinatario dest;
    TClass_CNPJ_CPF documentos;
    Preencher_DestinatarioNFCe(
        l, ctx,
        [&](const QString& ie, const QString& uf) {
            QString st;
            documentos.Valida_InscricaoEstadual(ie, uf, true, st);
            return st.isEmpty();
        },
        dest);
    // The header's statuses are not examined: an engine error there surfaces in later steps.
    QString st;
    SetNFe_IdNF(id_, st);
    SetNFe_Emitente(n.emitente, st);
    SetNFe_Destinatario(dest, st);

    n.passo = QStringLiteral("REG_RESPTECNICO");
    AddLogFile(n.passo, kClasseLog, QString());
    Limpa_Registro_RespTecnico(n.respTecnico);
    // Only a positive stored id fills the record, from the rt_ columns joined by that id;
    // otherwise it stays cleared and an empty block is sent at the closing.
    if (LC::InteiroOuPadrao(l.value(QStringLiteral("lct_resptec_id")), 0) > 0) {
        n.respTecnico.Id = LC::InteiroOuPadrao(l.value(QStringLiteral("lct_resptec_id")), 0);
        n.respTecnico.CNPJ = l.value(QStringLiteral("rt_cnpj"));
        n.respTecnico.Contato = l.value(QStringLiteral("rt_contato"));
        n.respTecnico.Email = l.value(QStringLiteral("rt_email"));
        n.respTecnico.Telefone = l.value(QStringLiteral("rt_telefone"));
    }
    n.passo = QStringLiteral("REG_CSRT");
    AddLogFile(n.passo, kClasseLog, QString());
    Limpa_Registro_CSRT(n.csrt);
    if (LC::InteiroOuPadrao(l.value(QStringLiteral("lct_csrt_id")), 0) > 0) {
        n.csrt.UF = l.value(QStringLiteral("lct_csrt_uf"));
        n.csrt.Id = LC::InteiroOuPadrao(l.value(QStringLiteral("lct_csrt_id")), 0);
        // The joined code passes through Criptografa_Condicional with the CSRT seed and false
        // before it is kept; the hash comes from the sale's own row.
        n.csrt.Codigo = Criptografa_Condicional(l.value(QStringLiteral("csrt_codigo")), kSementeCSRT, false);
        n.hashCSRT = l.value(QStringLiteral("lct_nfce_hashcsrt"));
    }
    n.passo = QStringLiteral("TRANSPORTE");
    AddLogFile(n.passo, kClasseLog, QString());
    TReg_Transporte transporte;
    Preencher_TransporteNFCe(l, transporte);
    // Sent only when the filler marked the transport to be informed; otherwise the status is
    // simply cleared.
    SetNFe_Transporte(transporte, st);
}

// Reads the state's switch on channel 3, with the state put into the statement text in double
// quotes. An empty or non-numeric value gives false.
bool TClass_NFCe::Get_ICMSEfetivo(const QString& uf) {
    return Protege(QStringLiteral("Consulta geração ICMS efetivo."), [&] {
        const QString efetivo =
            Executa_SQL_Retorna(3, QStringLiteral("select * from paricm6 Where icms_uf = \"%1\"").arg(uf),
                                QStringLiteral("icms_efetivo"));
        return LC::InteiroOuPadrao(efetivo, 0) != 0;
    });
}

namespace {

// The buyer-presence code: 4 (a delivery) when a freight taxation entry of note type 7 does not post
// the tax, the host does not switch the code off and the note's requisition has a freight price;
// else 1. The price is asked for only when it decides.
std::uint8_t presencaComprador(bool freteSemImposto, const std::function<Currency()>& valorFrete) {
    // Example: a freight taxation entry that does not post the tax, the host switch off and a
    // freight price of 12.50 give 4; a price of zero or no price gives 1. The price lambda runs
    // only after the first two conditions hold.
    if (!freteSemImposto || ParametrosHost::Ligado(ParametroHost::SemPresencaEntregaNFCe)) return 1;
    return valorFrete() > Currency() ? 4 : 1;
}

}  // namespace

// The header statement already carries both inputs, so no query runs here; a null freight price
// reads as zero.
std::uint8_t PresencaCompradorNFCe(const TLinhaNFCe& cabecalho) {
    return presencaComprador(
        LC::InteiroOuPadrao(cabecalho.value(QStringLiteral("presenca_frete_sem_imposto")), 0) != 0,
        [&] { return LC::MoedaBranda(cabecalho.value(QStringLiteral("presenca_valor_frete"))); });
}

// Answers the same question outside a run: it scans the freight taxation entries for type 7 with
// posting kind 2, skipping null entries, and asks for the freight price on the auxiliary channel
// only when that decides.
std::uint8_t TClass_NFCe::GetPresencaComprador(const TReg_ChaveVenda& chave) {
    return Protege(QStringLiteral("GetPresencaComprador"), [&]() -> std::uint8_t {
        const int aux = Get_TabelaAux();
        TTributacaoProdutoCTRL ctrl(aux);
        TTributacaoFrete filtro;
        bool semImposto = false;
        for (const auto& f : ctrl.Search_Frete(filtro))
            if (f && f->TipoNota == 7 && f->LancaImposto == 2) semImposto = true;
        return presencaComprador(semImposto, [&] {
            Envia_SQL(QStringLiteral(
                "select transp.lct_preco_frete as valor_frete from requisicao_transplct1 transp inner join "
                "requisicao_vinculo_estlct1v vinc on transp.lct_fg = vinc.req_fg and transp.lct_nota = "
                "vinc.req_numero and "
                "transp.lct_serie = vinc.req_serie where vinc.lct_fg = :fg and vinc.lct_nota = :nota and "
                "vinc.lct_tipo = "
                ":tipo and vinc.lct_serie = :serie"));
            ligarChave(aux, chave);
            Exec_SQL(aux, EXEC_ABRIR);
            // No linked requisition counts as a zero price, which gives 1.
            return Exec_SQL(aux, EXEC_EOF) ? Currency() : LC::MoedaBranda(aux, QStringLiteral("valor_frete"));
        });
    });
}

// ---- payments ---------------------------------------------------------------------------------

void TClass_NFCe::Gerar_Pagamentos(TNotaNFCe& n) {
    // Every payment row of the sale is read in lct_id order and turned into payment blocks. The
    // change column is always 0, and the authorization falls back to the card's NSU when its own
    // number is blank.
    const int c = Canal();
    n.passo = QStringLiteral("GERAR_NOTA(PGTO)");
    AddLogFile(n.passo, kClasseLog, QString());
    static const QString sql =
        QStringLiteral(
            "select p.lct_tipo_condicao as formapgto_formapgto, p.lct_valor as formapgto_valor, 0 as "
            "formapgto_troco,"
            " cb.cad_cnpj_operadora as formapgto_cnpj_operadora_bandeira, p.lct_cnpj_rede_tef as "
            "formapgto_cnpj_operadora_transacao,"
            " p.lct_operacao_bandeira as formapgto_operacaobandeira, p.lct_operadora_bandeira as "
            "formapgto_operadorabandeira,"
            " c1.car_tef_venda as formapgto_tefvenda,"
            " case when coalesce(c1.car_num_autorizacao, '') = '' then ct.car_nsu else "
            "c1.car_num_autorizacao end as "
            "formapgto_autorizacao,"
            " coalesce((select f.seller_broker_store_id from lsteped2 e inner join io_full_order_fulfillment "
            "f on "
            "f.order_id = e.eped_order_id and f.fg = e.eped_fg where e.eped_fg = p.lct_fg and e.eped_nota = "
            "p.lct_nota "
            "and e.eped_tipo = p.lct_tipo and e.eped_serie = p.lct_serie and e.eped_tipo_ecommerce = 7 limit "
            "1), '') "
            "as formapgto_descricao"
            " from estlct5v p left join carcad cb on cb.cad_fg = p.lct_fg and cb.cad_codigo = "
            "p.lct_cod_bandeira"
            " left join carcar1 c1 on c1.car_fg = p.lct_fg and c1.car_seq = p.lct_seq_lcto_cartao"
            " left join carcar ct on ct.car_fg = p.lct_fg and ct.car_seq = p.lct_seq_lcto_cartao"
            " where") +
        condicaoChave(QStringLiteral("p")) + QStringLiteral(" order by p.lct_id");
    // A single fixed text, so one prepared name serves both table kinds.
    abrirPreparado(c, QStringLiteral("mrq_nfce_pagamentos"), sql, n.chave);
    const QStringList aliases = aliasesDe(sql);
    QList<TLinhaNFCe> linhas;
    // All rows are read first: the payment builder needs the whole list together with the note
    // total and the indicator.
    for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO)) linhas << lerLinha(c, aliases);
    n.passo = QStringLiteral("REG_FORMAPGTO");
    AddLogFile(n.passo, kClasseLog, QString());
    QString st;
    // The blocks' statuses are overwritten one by one and not checked here.
    for (const TReg_FormaPgto& p :
         Montar_PagamentosNFCe(linhas, n.totalNota, n.indicadorPagamento, n.opcoes.CartaoComoOutros,
                               n.opcoes.IndicadorPagamento2))
        SetNFe_FormaPgto(p, st);
}

// True when the sale has any payment row with condition kind 3 and card brand 0. The key is bound
// in the same fg, nota, tipo, serie order as ligarChave, under different parameter names.
bool TClass_NFCe::IsVendaCartaoLancarOutros99(const TReg_ChaveNotaTipo& chave) {
    return Protege(QStringLiteral("IsVendaCartaoLancarOutros99"), [&] {
        const int c = Canal();
        Envia_SQL(QStringLiteral(
            "select lct_cod_bandeira from estlct5v where lct_fg=:lct_fg and lct_nota=:lct_nota and "
            "lct_tipo=:lct_tipo and lct_serie=:lct_serie and lct_tipo_condicao=3 and lct_cod_bandeira=0"));
        MapaLinha::Valores v(c);
        v.inteiro(chave.FG);
        v.inteiro(chave.Nota);
        v.inteiro(chave.Tipo);
        v.texto(chave.Serie);
        Exec_SQL(c, EXEC_ABRIR);
        return !Exec_SQL(c, EXEC_EOF);
    });
}

// ---- items and totals -------------------------------------------------------------------------

namespace {

// The item's lots come with it, a row per lot (every other join gives at most one row per item):
// the lots of the item's sequence, base operation 0, with their registration in the lot register.
const QString kJuntaLotes = QStringLiteral(
    " left join lotmov m on m.mov_fg = t2.lct_fg and m.mov_nota = t2.lct_nota and m.mov_tipo = t2.lct_tipo"
    " and m.mov_serie = t2.lct_serie and m.mov_base_oper = 0 and m.mov_seq_in_nf = t2.lct_seq"
    " left join estlot1 l on l.lot_fg = m.mov_fg and l.lot_codigo = m.mov_codigo"
    " and l.lot_lote = m.mov_lote");
// Sorting by item sequence, then by lot, keeps an item's lot rows together; Gerar_Itens groups
// rows on exactly that.
const QString kOrdemItensLotes = QStringLiteral(" order by t2.lct_seq, m.mov_seq_item_lote");

// Builds the item statement for one kind of tax tables; the shared head carries the product, the
// values and the lot columns. The old tables fix the base modality at 3, the ST modality at 4 and
// the reductions at 0. The new ones default the modalities to the same 3 and 4.
QString montarSqlItens(bool novasTabelas) {
    QString sql = QStringLiteral(
        "select t2.lct_seq as item_sequencia, t2.lct_codigo as item_produto,"
        " e.cad_cod_barra as item_codbarra, e.cad_descricao as item_descricao, e.cad_apresentacao as "
        "item_apresentacao,"
        " e.cad_ncm as item_ncm, e.cad_cest as item_cest, e.cad_unimed as item_unimed,"
        " t2.lct_qtde as item_quantidade, t2.lct_vlr_total as item_valortotal, t2.lct_vlr_descto as "
        "item_desconto,"
        " coalesce(pat.cad_codigo, 0) as item_patrimonio, pat.cad_descricao_detalhada as "
        "item_patrimonio_descricao,"
        " e1.cad_pconsumo as item_preco_consumo, e1.cad_cod_trib_mun as item_codigo_tributacao_municipal,"
        " coalesce(fr.lct_vlr_frete, 0) as item_frete, coalesce(fr.lct_vlr_seguro, 0) as item_seguro,"
        " coalesce(fr.lct_vlr_despesa, 0) as item_despesa,"
        " m.mov_seq_in_nf as lote_seq, m.mov_lote as lote_numero, m.mov_vcto as lote_validade,"
        " m.mov_qtde_lote as lote_qtde, coalesce(nullif(m.mov_reg_ms, ''), l.lot_reg_ms, '')"
        " as lote_registro, l.lot_fabricacao as lote_fabricacao,");
    if (!novasTabelas)
        return sql +
               QStringLiteral(
                   " t3.lct_seq as item_tem_tributos, t3.lct_tipo_tributacao as item_tipo_tributacao,"
                   " case when coalesce(t3.lct_cfop, 0) = 0 then v1.lct_nat_oper else t3.lct_cfop end as "
                   "item_cfop,"
                   " t3.lct_cst as item_cst, t3.lct_origem_merc as item_origem_mercadoria,"
                   " t3.lct_base_icms as item_base_icms, t3.lct_aliq_icms as item_aliq_icms, t3.lct_vlr_icms "
                   "as "
                   "item_vlr_icms,"
                   " 3 as item_modalidade_bc, 0 as item_perc_red_bc_icms, t3.lct_base_st as "
                   "item_base_icms_st,"
                   " 0 as item_aliq_icms_st, t3.lct_vlr_st as item_vlr_icms_st, 4 as item_modalidade_bc_st,"
                   " t3.lct_pis_cst as item_cst_pis, t3.lct_pis_base as item_base_pis, t3.lct_pis_aliq as "
                   "item_aliq_pis,"
                   " t3.lct_cofins_cst as item_cst_cofins, t3.lct_cofins_base as item_base_cofins,"
                   " t3.lct_cofins_aliq as item_aliq_cofins, t3.lct_vlr_iss as item_valor_iss,"
                   " ati.ativiss_codigo as item_atividade_iss, e2.cad_natureza_operacao as "
                   "item_natureza_operacao"
                   " from estlct2v t2"
                   " inner join estlct1v v1 on v1.lct_fg = t2.lct_fg and v1.lct_nota = t2.lct_nota and "
                   "v1.lct_tipo "
                   "= t2.lct_tipo and v1.lct_serie = t2.lct_serie"
                   " inner join estcad e on e.cad_codigo = t2.lct_codigo"
                   " left join estcad1 e1 on e1.cad_fg = t2.lct_fg and e1.cad_codigo = t2.lct_codigo"
                   " left join estcad2 e2 on e2.cad_fg = t2.lct_fg and e2.cad_codigo = t2.lct_codigo"
                   " left join parativiss ati on ati.ativiss_seq = e2.cad_atividade"
                   " left join patcad pat on pat.cad_codigo = t2.lct_codigo"
                   " left join estlct7v fr on fr.lct_fg = t2.lct_fg and fr.lct_nota = t2.lct_nota and "
                   "fr.lct_tipo "
                   "= t2.lct_tipo and fr.lct_serie = t2.lct_serie and fr.lct_seq = t2.lct_seq"
                   " left join estlct3v t3 on t3.lct_fg = t2.lct_fg and t3.lct_nota = t2.lct_nota and "
                   "t3.lct_tipo "
                   "= t2.lct_tipo and t3.lct_serie = t2.lct_serie and t3.lct_seq = t2.lct_seq") +
               kJuntaLotes + QStringLiteral(" where") + condicaoChave(QStringLiteral("t2")) +
               kOrdemItensLotes;
    return sql +
           QStringLiteral(
               " cf.lct_seq as item_tem_tributos,"
               " case when cf.lct_cfop_lcto in (1933, 2933, 5933, 6933) and cf.lct_cst_csosn in (90, 40, "
               "400) and "
               "iss.lct_seq is not null then 4 else 0 end as item_tipo_tributacao,"
               " case when coalesce(cf.lct_cfop_lcto, 0) = 0 then v1.lct_nat_oper else cf.lct_cfop_lcto end "
               "as item_cfop,"
               " cf.lct_cst_csosn as item_cst, cf.lct_origem_mercadoria as item_origem_mercadoria,"
               " ic.lct_valor_bc as item_base_icms, ic.lct_perc as item_aliq_icms, ic.lct_valor_icms as "
               "item_vlr_icms,"
               " coalesce(ic.lct_modalidade_bc, 3) as item_modalidade_bc, ic.lct_perc_reducao_bc as "
               "item_perc_red_bc_icms,"
               " st.lct_base_icms_st as item_base_icms_st, st.lct_perc_icms_st as item_aliq_icms_st,"
               " st.lct_valor_icms_st as item_vlr_icms_st, coalesce(st.lct_modalidade_bc_st, 4) as "
               "item_modalidade_bc_st,"
               " st.lct_mva_st as item_mva_st, st.lct_perc_reducao_bc as item_perc_red_bc_st,"
               " cf.lct_cst_pis as item_cst_pis, pc.lct_base_pis as item_base_pis, pc.lct_perc_pis as "
               "item_aliq_pis,"
               " pc.lct_valor_pis as item_vlr_pis, cf.lct_cst_cofins as item_cst_cofins, pc.lct_base_cofins "
               "as "
               "item_base_cofins,"
               " pc.lct_perc_cofins as item_aliq_cofins, pc.lct_valor_cofins as item_vlr_cofins,"
               " iss.lct_valor_issqn as item_valor_iss, iss.lct_base_iss as item_base_iss, iss.lct_perc_iss "
               "as "
               "item_aliq_iss,"
               " iss.lct_deducao_bc_iss as item_deducao_bc_iss, iss.lct_servico_11603 as item_atividade_iss,"
               " iss.lct_codigo_municipio as item_codigo_tributacao_municipal_iss, tp.trib_iss_natureza as "
               "item_natureza_operacao,"
               " sr.lct_valor_bc_st_ret as item_base_st_ret, sr.lct_perc_icms_st_ret as item_aliq_st_ret,"
               " sr.lct_valor_icms_st_ret as item_valor_st_ret, fc.lct_valor_bc as item_base_fcp, "
               "fc.lct_perc_fcp as "
               "item_aliq_fcp,"
               " fc.lct_valor_fcp as item_valor_fcp, fs.lct_valor_bc_st as item_base_fcp_st, "
               "fs.lct_perc_fcp_st as "
               "item_aliq_fcp_st,"
               " fs.lct_valor_fcp_st as item_valor_fcp_st, fr2.lct_valor_bc_st_ret as item_base_fcp_st_ret,"
               " fr2.lct_perc_fcp_st_ret as item_aliq_fcp_st_ret, fr2.lct_valor_fcp_st_ret as "
               "item_valor_fcp_st_ret,"
               " de.lct_valor_desoneracao as item_valor_icms_desoneracao, de.lct_codigo_motivo as "
               "item_motivo_icms_desoneracao,"
               " coalesce(aj.lct_cod_ajuste, '') as item_cod_beneficio_fiscal, ef.lct_base as "
               "item_base_icms_efetivo,"
               " ef.lct_aliquota as item_aliquota_icms_efetivo, ef.lct_valor as item_valor_icms_efetivo"
               " from estlct2v t2"
               " inner join estlct1v v1 on v1.lct_fg = t2.lct_fg and v1.lct_nota = t2.lct_nota and "
               "v1.lct_tipo = "
               "t2.lct_tipo and v1.lct_serie = t2.lct_serie"
               " inner join estcad e on e.cad_codigo = t2.lct_codigo"
               " left join estcad1 e1 on e1.cad_fg = t2.lct_fg and e1.cad_codigo = t2.lct_codigo"
               " left join tribproduto tp on tp.trib_fg = t2.lct_fg and tp.trib_cod_produto = t2.lct_codigo "
               "and "
               "tp.trib_uf_destino = ''"
               " left join patcad pat on pat.cad_codigo = t2.lct_codigo"
               " left join estlct7v fr on fr.lct_fg = t2.lct_fg and fr.lct_nota = t2.lct_nota and "
               "fr.lct_tipo = "
               "t2.lct_tipo and fr.lct_serie = t2.lct_serie and fr.lct_seq = t2.lct_seq") +
           juntaImposto(QStringLiteral("lctcfop"), QStringLiteral("cf")) +
           juntaImposto(QStringLiteral("lctpc"), QStringLiteral("pc")) +
           juntaImposto(QStringLiteral("lcticms"), QStringLiteral("ic")) +
           juntaImposto(QStringLiteral("lcticmsst"), QStringLiteral("st")) +
           juntaImposto(QStringLiteral("lcticmsstret"), QStringLiteral("sr")) +
           juntaImposto(QStringLiteral("lctfcp"), QStringLiteral("fc")) +
           juntaImposto(QStringLiteral("lctfcpst"), QStringLiteral("fs")) +
           juntaImposto(QStringLiteral("lctfcpstret"), QStringLiteral("fr2")) +
           juntaImposto(QStringLiteral("lctiss"), QStringLiteral("iss")) +
           juntaImposto(QStringLiteral("lctdesoneracao"), QStringLiteral("de")) +
           juntaImposto(QStringLiteral("lctajusteicms"), QStringLiteral("aj"),
                        QStringLiteral(" and aj.lct_operador = 13")) +
           juntaImposto(QStringLiteral("lcticmsefetivo"), QStringLiteral("ef")) + kJuntaLotes +
           QStringLiteral(" where") + condicaoChave(QStringLiteral("t2")) + kOrdemItensLotes;
}

// Built once per table kind; the prepared names in Gerar_Itens follow the same index.
QString sqlItens(bool novasTabelas) {
    static const QString textos[2] = {montarSqlItens(false), montarSqlItens(true)};
    return textos[novasTabelas ? 1 : 0];
}

}  // namespace

// Reads every item row with its lots, builds each item in sequence order, sends it, adds it to the
// totals and sends the total block last. The item context depends on what Gerar_Cabecalho left in
// id_ and n.emitente, so it must run after the header.
void TClass_NFCe::Gerar_Itens(TNotaNFCe& n) {
    const int c = Canal();
    n.passo = QStringLiteral("GERAR_NOTA(ITEMS)");
    AddLogFile(n.passo, kClasseLog, QString());
    TContextoItem ctx;
    ctx.novasTabelas = n.novasTabelas;
    ctx.layout400 = n.layout400;
    // The environment kind set in id_ by the header filler, not the sale's operation, decides
    // homologation for the items.
    ctx.homologacao = id_.TipoAmbiente == 1;
    ctx.crt = n.emitente.CRT;
    ctx.ibgeEmitente = n.emitente.CodigoMunicipioIBGE;
    // The state's effective-ICMS switch, read with the header once for the note.
    ctx.icmsEfetivo = n.icmsEfetivo;
    QString st;
    const QString sql = sqlItens(n.novasTabelas);
    abrirPreparado(c,
                   n.novasTabelas ? QStringLiteral("mrq_nfce_itens_1") : QStringLiteral("mrq_nfce_itens_0"),
                   sql, n.chave);
    // The lots' columns make the item's lot text, not the item's line.
    QStringList aliases = aliasesDe(sql);
    // Kept out of the line map: the lots become the item's single lot text instead.
    aliases.removeIf([](const QString& a) { return a.startsWith(QLatin1String("lote_")); });
    // A row per lot, an item's rows one after the other: its first row makes the item's line.
    QList<TLinhaNFCe> linhas;
    QStringList lotes;
    QString sequencia;
    for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO)) {
        const QString seq = LC::TextoLongo(c, QStringLiteral("item_sequencia"));
        // Example: rows seq 1 lot A, seq 1 lot B, seq 2 without a lot give two lines whose lot
        // texts are A followed by B, and empty.
        if (linhas.isEmpty() || seq != sequencia) {
            linhas << lerLinha(c, aliases);
            lotes << QString();
            sequencia = seq;
        }
        // An empty lot sequence means the left join found no lot, so nothing is added for that
        // row.
        if (!LC::TextoLongo(c, QStringLiteral("lote_seq")).isEmpty()) lotes.last() += textoLotes(c);
    }
    TReg_TotalNF total;
    Limpa_Registro_TotalNF(total);
    n.passo = QStringLiteral("REG_ITEM");
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        TLinhaNFCe l = linhas.at(i);
        AddLogFile(n.passo, kClasseLog, QString());
        // An item without its tax row would leave the note short of that item.
        if (l.value(QStringLiteral("item_tem_tributos")).isEmpty())
            throw Exception(
                QStringLiteral("Item %1 (produto %2) da NFC-e sem tributação gravada.")
                    .arg(l.value(QStringLiteral("item_sequencia")), l.value(QStringLiteral("item_produto"))));
        l.insert(QStringLiteral("item_lotes"), lotes.at(i));
        // With the new tables the municipal taxation code comes from the item's ISS row and
        // replaces the product's own.
        if (n.novasTabelas)
            l.insert(QStringLiteral("item_codigo_tributacao_municipal"),
                     l.value(QStringLiteral("item_codigo_tributacao_municipal_iss")));
        // The filler is told which item comes first; every other item gets false.
        ctx.primeiro = i == 0;
        TReg_Item item;
        Preencher_ItemNFCe(l, ctx, item);
        Acumular_TotalNFCe(item, id_.DataSaidaEntrada, n.emitente.CRT, total);
        SetNFe_Item(item, st);
    }
    // The summed items give the other totals, but the note value is the stored one. A note without
    // items sends the cleared total as it is.
    if (!linhas.isEmpty()) total.ValorNF = n.totalNota;
    SetNFe_TotalNF(total, st);
}

// ---- additional information and the closing steps ------------------------------------------

void TClass_NFCe::Gerar_InfoAdicional(TNotaNFCe& n) {
    const int c = Canal();
    n.passo = QStringLiteral("INFO_ADD_NF");
    AddLogFile(n.passo, kClasseLog, QString());
    // Rows containing "MD-5:" sort by the position of that text, descending, and rows without it
    // (position 0) come last.
    Envia_SQL(
        QStringLiteral("select inf_info_complementar, Locate(\"MD-5:\", inf_info_complementar) as ordem from "
                       "parinfcomplnf2 where "
                       "inf_fg=:fg and inf_nota=:nota and inf_tipo=:tipo and inf_serie=:serie and "
                       "inf_base_oper=0 order by ordem "
                       "desc"));
    ligarChave(c, n.chave);
    Exec_SQL(c, EXEC_ABRIR);
    QString texto;
    bool algum = false;
    for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO)) {
        // Each row ends with CRLF, the last one included.
        texto += LC::TextoLongo(c, QStringLiteral("inf_info_complementar")) + QStringLiteral("\r\n");
        algum = true;
    }
    // A sale without additional information sends no block.
    if (!algum) return;
    TReg_InfoAdicional info;
    Limpa_Registro_InfoAdicional(info);
    info.Informar = true;
    info.InfoComplementarFisco = texto.size() > kTamanhoInfoComplementar
                                     ? texto.left(kTamanhoInfoComplementar - 3) + QStringLiteral("...")
                                     : texto;
    QString st;
    SetNFe_InfoAdicional(info, st);
}

// The command's result list is read only for its status, which is empty on success.
QString TClass_NFCe::Enviar_Bloco(const TComandoNFe& comando) {
    return Ler_StatusRetorno(Executar(comando));
}

// Sends the closing blocks, signs, generates and validates the XML, stopping at the first
// non-empty status with that step's prefix. status is cleared only when every step has passed.
void TClass_NFCe::Gerar_Fechamento(TNotaNFCe& n, TReg_RetornoXML& retorno, QString& status) {
    const auto passo = [&](const QString& nome) {
        n.passo = nome;
        AddLogFile(nome, kClasseLog, QString());
    };
    const auto falhou = [&](const QString& prefixo, const QString& st) {
        if (st.isEmpty()) return false;
        status = prefixo + st;
        return true;
    };
    QString st;
    passo(QStringLiteral("RespTecnico - Enviar"));
    SetNFe_RespTecnico(n.respTecnico, st);
    if (falhou(QStringLiteral("Houve erro ao enviar dados do responsável técnico da NF-e: "), st)) return;
    passo(QStringLiteral("CSRT - Enviar"));
    SetNFe_CSRT(n.csrt, n.hashCSRT, st);
    if (falhou(QStringLiteral("Houve erro ao enviar dados do CSRT da NF-e: "), st)) return;
    // The configuration's CSRT block goes only when the configured CSRT id differs from the one
    // stored with the sale.
    if (RegPARNFCE().CSRT.Id != n.csrt.Id) {
        SetNFe_CSRTConfig(n.csrt, n.hashCSRT, st);
        if (falhou(QStringLiteral("Houve erro ao enviar dados do CSRT para configuação da NF-e: "), st))
            return;
    }
    // Layout 4.00 carries both addresses in the URL block before the XML. Layout 3.10 builds its
    // QR code after a first XML instead.
    if (n.layout400) {
        passo(QStringLiteral("SET_URL"));
        SetNFe_URL(n.urlQRCode, n.urlDanfe, st);
    }
    passo(QStringLiteral("AssinarXML"));
    // The step is logged even when signing is switched off.
    if (n.opcoes.Assinar) {
        AssinarXML(st);
        if (falhou(QStringLiteral("Houve erro ao assinar o XML da NFC-e: "), st)) return;
    }
    passo(QStringLiteral("GerarXML para obter numero da nota"));
    const QString prefixoXML = QStringLiteral("Houve erro ao gerar XML da NFC-e: ");
    // The first generation writes to PathXML; for layout 3.10 its file gives the data the QR code
    // is built from.
    GerarXML(retorno, n.opcoes.PathXML, st);
    if (falhou(prefixoXML, st)) return;
    if (!n.layout400) {
        passo(QStringLiteral("REG_INFOSUPL"));
        TDadosQRCode dados;
        Ler_DadosQRCode(Le_Arquivo_Texto(retorno.XMLFileName), dados);
        TReg_InfoSupl supl;
        supl.Informar = true;
        // Layout 3.10 has no query address in the supplementary group: only the QR code goes.
        supl.URL.clear();
        // The QR code uses the tokens, the QR address and the state of the logged-in branch.
        supl.QRCODE = ::GerarQRCode(dados, n.idToken, n.token, n.urlQRCode,
                                    ParametrosHost::Texto(ParametroHost::UFFilialLogada));
        SetNFe_InfoSupl(supl, st);
        passo(QStringLiteral("GerarXML"));
        // Generated again with the supplementary block, this time without a path.
        GerarXML(retorno, QString(), st);
        if (falhou(prefixoXML, st)) return;
    }
    if (n.opcoes.Validar) {
        passo(QStringLiteral("ValidarXML"));
        ValidarXML(st);
        if (falhou(QStringLiteral("Houve erro ao validar XML da NFC-e: "), st)) return;
    }
    status.clear();
}

// ---- the run ----------------------------------------------------------------------------------

void TClass_NFCe::GerarNota(const TReg_ChaveVenda& chave, TReg_RetornoXML& retorno, bool validar,
                            bool forcarContingencia, bool ignorarContingencia, bool cartaoComoOutros,
                            bool indicadorPagamento2, bool assinar, const QString& pathXML, QString& status) {
    // Packs the separate flags into the options record and runs the same generation.
    TOpcoesGerarNota o;
    o.Validar = validar;
    o.ForcarContingencia = forcarContingencia;
    o.IgnorarContingencia = ignorarContingencia;
    o.CartaoComoOutros = cartaoComoOutros;
    o.IndicadorPagamento2 = indicadorPagamento2;
    o.Assinar = assinar;
    o.PathXML = pathXML;
    GerarNota(chave, retorno, o, status);
}

// Runs the steps in order: token, QR address, DANFE address, header, payments, items, additional
// information and closing. status starts as the default error; a failing lookup or closing step
// leaves its message there, and an exception becomes "<GerarNota.step>: message".
void TClass_NFCe::GerarNota(const TReg_ChaveVenda& chave, TReg_RetornoXML& retorno,
                            const TOpcoesGerarNota& opcoes, QString& status) {
    status = Status::kErroDefault;
    AddLogFile(QStringLiteral("INICIO GerarNota"), kClasseLog, QStringLiteral("GERARNOTA"));
    Limpa_Registro_RetornoXML(retorno);
    TNotaNFCe n;
    n.chave = chave;
    n.opcoes = opcoes;
    try {
        const auto passo = [&](const QString& nome) {
            n.passo = nome;
            AddLogFile(nome, kClasseLog, QString());
        };
        const TReg_PARNFCE par = RegPARNFCE();
        // Layout 4.00 when the version's layout is at least 4, that is for parameter version 2 and
        // above.
        n.layout400 = TClass_NFCeConfig::Get_VersaoLayout(par.Versao) >= Currency::fromInteger(4);
        TReg_URL_Consulta url;
        url.UF = ParametrosHost::Texto(ParametroHost::UFFilialLogada);
        url.Ambiente = par.Ambiente;
        url.Versao = TClass_NFCeConfig::Get_VersaoLayout(par.Versao);
        passo(QStringLiteral("CONSULTA_TOKEN"));
        QString st;
        const TReg_ChaveNotaTipo chaveTipo{chave.FG, chave.Nota, n.tipo(), chave.Serie};
        // The token's statement also tells the tax tables and brings the query addresses' row.
        TURLsLidas urls;
        // Must come before the other steps: besides the tokens, it sets n.novasTabelas, which
        // chooses every later statement's variant, and fills urls for the two address lookups.
        Consultar_Token(chave.FG, st, n.idToken, n.token, &chaveTipo, &n.novasTabelas, &url, &urls);
        if (!st.isEmpty()) {
            status = st;
            return;
        }
        passo(QStringLiteral("CONSULTA_URL_QRCODE"));
        GetURL_QRCODE(url, st, &urls);
        if (!st.isEmpty()) {
            status = st;
            return;
        }
        n.urlQRCode = url.URL;
        passo(QStringLiteral("CONSULTA_URL_DANFE"));
        // Cleared so that the DANFE lookup does not start from the QR address just kept.
        url.URL.clear();
        GetURL_DANFE(url, st, &urls);
        if (!st.isEmpty()) {
            status = st;
            return;
        }
        n.urlDanfe = url.URL;
        // The header goes first because it fills the total, the payment indicator, the issuer and
        // id_, which payments and items read.
        Gerar_Cabecalho(n);
        Gerar_Pagamentos(n);
        Gerar_Itens(n);
        Gerar_InfoAdicional(n);
        Gerar_Fechamento(n, retorno, status);
        if (!status.isEmpty()) return;
    } catch (const std::exception& e) {
        // An Exception gives its own message, and any other std::exception gives what(), read as
        // UTF-8.
        status = QStringLiteral("<GerarNota.") + n.passo + QStringLiteral(">: ") +
                 (dynamic_cast<const Exception*>(&e) ? static_cast<const Exception&>(e).Message()
                                                     : QString::fromUtf8(e.what()));
        return;
    }
    // Logged only on success; every failure returns before this line.
    AddLogFile(QStringLiteral("FIM GerarNota"), kClasseLog, QStringLiteral("GERARNOTA"));
}

// Turns the numeric note type back into the sale's operation; a type that cannot be converted ends
// with the conversion's message as status.
void TClass_NFCe::GerarNota_ByChave(const TReg_ChaveNotaTipo& chave, TReg_RetornoXML& retorno,
                                    QString& status, const TOpcoesGerarNota& opcoes) {
    status = Status::kErroDefault;
    TReg_ChaveVenda venda;
    venda.FG = chave.FG;
    try {
        venda.Operacao = TTiposNotaVenda::Get_Operacao_ByNumTipo(chave.Tipo);
    } catch (const Exception& e) {
        status = e.Message();
        return;
    }
    venda.Nota = chave.Nota;
    venda.Serie = chave.Serie;
    GerarNota(venda, retorno, opcoes, status);
}

// The return record is cleared first. An exception leaves the status with this method's prefix,
// and the record stays cleared.
void TClass_NFCe::GerarXML(TReg_RetornoXML& retorno, const QString& path, QString& status) {
    Limpa_Registro_RetornoXML(retorno);
    try {
        TComandoNFe cmd(QStringLiteral("CNFe_GerarXML"));
        if (!path.isEmpty()) cmd.texto("CNFe_PathXML", path);
        Ler_RetornoXML(Executar(cmd), retorno, status);
    } catch (const std::exception& e) {
        status = QStringLiteral("<TClass_NFCe.GerarXML>: ") + QString::fromUtf8(e.what());
    }
}

void TClass_NFCe::Ler_RetornoXML(const QStringList& lista, TReg_RetornoXML& r, QString& status) const {
    status = Ler_StatusRetorno(lista);
    // Every returned field is cut to 255 characters.
    const auto campo = [&](const char* chave) {
        return Get_ValorComando(QLatin1String(chave), lista).left(255);
    };
    r.ChaveNFe = campo("CNFe_ChaveNFe");
    r.XMLFileName = campo("CNFe_XMLFileName");
    r.DigestValue = campo("CNFe_DigestValue");
    r.QRCODE = campo("CNFe_QRCODE");
    r.hashCSRT = campo("CNFe_hashCSRT");
}

void TClass_NFCe::AssinarXML(QString& status) {
    // An entry block is lifted before the engine is asked to sign.
    if (Entrada_Bloqueada()) Bloqueia_Entrada(false);
    status = Ler_StatusRetorno(Executar(TComandoNFe(QStringLiteral("CNFe_AssinarXML"))));
}

void TClass_NFCe::ValidarXML(QString& status) {
    status = Ler_StatusRetorno(Executar(TComandoNFe(QStringLiteral("CNFe_ValidarXML"))));
}
