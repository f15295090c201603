// Transfer notes: item rows with their continuous-use follow-ups, item tax rows with the Simples
// credit and the information code, and the loaded item list. Inside the caller's transaction.
#include "documents/CredSimples.h"
#include "documents/uClass_Transferencia.h"
#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Texto.h"
#include "framework/UtilTributacao.h"
#include "masterdata/uClass_NSUKV7.h"
#include "platform/host/dk_cmyf.h"
#include "products/GrupoPrincipal.h"

namespace {

using T = TipoOperacaoTransf;

// Passed as the second value of every Simples-credit record posted here, between the note's branch
// and its type code.
constexpr int kBaseTransf = 2;
// Operation code under which the product's NSU is looked up and, when none exists, a KV7 pendence
// is added.
constexpr int kOperKV7Produto = 20;

// The statements of a note's lines, built once per process: without and with the series column.
QString textosItem[2];
// Both arrays are indexed by serieNaChave_, 1 with the series column and 0 without. The index must
// agree with whether the row got the series column, which is the flag the posting methods test for
// both.
QString textosImposto[2];

// The item's own columns, written and read as the record holds them; the note's key comes from the
// header and the taxation is converted on the way.
using MapaLinha::Forma;
using MapaLinha::SeVazio;
using ItemT = TReg_ESTLCT2t;
// Each entry pairs a column with its parameter name, its conversion and the record member. The
// SeVazio{0} entries take 0 for an empty column, but the sequence and the product have no such
// default. The same table serves the insert (MapaLinha::acrescenta) and the strict read of the
// loaded list, so a column added here is both written and read.
const MapaLinha::Tabela<ItemT> kItemTransf{
    "estlct2t",
    {{"lct_seq", "seq", Forma::Inteiro, &ItemT::Sequencia},
     {"lct_codigo", "codigo", Forma::Inteiro, &ItemT::Produto},
     {"lct_qtde", "qtde", Forma::Inteiro, &ItemT::Quantidade, SeVazio{0}},
     {"lct_vlr_total", "vlrtotal", Forma::Dec2, &ItemT::ValorTotal, SeVazio{0}},
     {"lct_preco_venda", "precovenda", Forma::Dec2, &ItemT::PrecoVenda, SeVazio{0}},
     {"lct_cmv", "cmv", Forma::Dec2, &ItemT::CMV, SeVazio{0}},
     {"lct_tipo_produto", "tipoproduto", Forma::Dec2, &ItemT::TipoProduto, SeVazio{0}},
     {"lct_laboratorio", "laboratorio", Forma::Inteiro, &ItemT::Laboratorio, SeVazio{0}}}};

// The item's note key as read back (the kind and the series are kept coded and read apart).
const MapaLinha::Tabela<ItemT> kItemTransfChave{
    "estlct2t",
    {{"lct_fg", "fg", Forma::Inteiro, static_cast<std::int32_t ItemT::*>(&ItemT::FG)},
     {"lct_nota", "nota", Forma::Inteiro, static_cast<std::int32_t ItemT::*>(&ItemT::Nota)}}};

// Left-filled with "0" and cut to the width, keeping the leftmost characters.
QString peca(const QString& texto, int largura) {
    // rightJustified does not cut a longer text, so left() does it: peca("7", 2) gives "07" and
    // peca("12345", 3) gives "123".
    return texto.rightJustified(largura, QLatin1Char('0')).left(largura);
}

// Codes outside 1 to 15 are answered false without being mapped by Get_Oper_ByTipo; inside that
// range only the three fidelity kinds give true.
bool isFidelidade(int numTipo) {
    if (numTipo < 1 || numTipo > 15) return false;
    const T tipo = TClass_Transferencia::Get_Oper_ByTipo(numTipo);
    return tipo == T::Fidelidade || tipo == T::FidelidadeMod01 || tipo == T::FidelidadeNFe;
}

}  // namespace

// The short key has 10 characters: minute (2), second (3), the first two digits of the
// milliseconds and the item sequence (3). At 14:07:09.523 with sequence 5 it is "07" + "009" +
// "52" + "005" = "0700952005". With chaveLongaFPC_ it gets a prefix of branch (4), company (4),
// customer (10), product (6) and the issue date as ddMMyy, 40 characters in all.
QString TClass_Transferencia::Get_ChaveFPC(const TReg_ESTLCT1t& capa, const TReg_ESTLCT2t& item,
                                           const QDateTime& agora) const {
    const QTime h = agora.time();
    const QString base = peca(QString::number(h.minute()), 2) + peca(QString::number(h.second()), 3) +
                         QString::number(h.msec()).rightJustified(2, QLatin1Char('0')).left(2) +
                         peca(QString::number(item.Sequencia), 3);
    if (!chaveLongaFPC_) return base;
    return peca(QString::number(capa.FG), 4) + peca(capa.Empresa, 4) + peca(capa.Cliente, 10) +
           peca(QString::number(item.Produto), 6) +
           capa.DataEmissao.date().toString(QStringLiteral("ddMMyy")) + base;
}

// Inserts the item row, then the product's KV7 pendence, then the continuous-use follow-up for
// fidelity kinds, all in the caller's transaction. status keeps the default error until the last
// step. A KV7 failure returns after the item row is already inserted.
void TClass_Transferencia::Lancar_ItensNota_Fiscal(const TReg_ESTLCT1t& capa, const TReg_ESTLCT2t& item,
                                                   QString& status) {
    Protege(QStringLiteral("Lancar_ItensNota_Fiscal"), [&] {
        status = Status::kErroDefault;
        const int c = Canal();
        MapaLinha::Linha l(QStringLiteral("estlct2t"));
        // The note's key comes from the header and the object's current kind (tipoAtual_), not
        // from the item's own key fields.
        l.inteiro("lct_fg", "fg", capa.FG)
            .inteiro("lct_tipo", "tipo", tipoAtual_)
            .inteiro("lct_nota", "nota", capa.Nota);
        if (serieNaChave_) l.texto("lct_serie", "serie_nf", capa.Serie);
        MapaLinha::acrescenta(l, kItemTransf, item);
        // The statement is picked by the same flag that decided the series column above, so the
        // row and the statement agree on the columns.
        l.texto("lct_tributacao", "tributacao", item.Tributacao).insere(c, textosItem[serieNaChave_ ? 1 : 0]);

        if (isIntegracaoKV7Ativa()) {
            TClass_NSU_KV7 kv7(3);
            const QStringList produto = {QStringLiteral("cad_codigo=%1").arg(item.Produto)};
            // A pendence is added only when the product has no NSU yet for this operation; an
            // empty text from AddPendence counts as success.
            if (!kv7.hasNSU(kOperKV7Produto, produto)) {
                QString st;
                kv7.AddPendence(kOperKV7Produto, produto, st);
                if (!st.isEmpty()) {
                    status = QStringLiteral("Erro ao gerar pendência para KV7: ") + st;
                    return;
                }
            }
        }

        // Fidelity kinds also get an estfpc row with situation 4, no end date and dosage 0. The
        // company and customer go through Codigo_OuZero, and the note number is stored as the
        // order.
        if (isFidelidade(tipoAtual_)) {
            MapaLinha::Linha fpc(QStringLiteral("estfpc"));
            fpc.inteiro("fpc_fg", "fg", capa.FG)
                .inteiro("fpc_empresa", "empresa", Codigo_OuZero(capa.Empresa))
                .inteiro("fpc_cod_cliente", "cliente", Codigo_OuZero(capa.Cliente))
                .inteiro("fpc_produto", "produto", item.Produto)
                .data("fpc_dt_emissao", "dt_emissao", capa.DataEmissao.date())
                .texto("fpc_key", "key", Get_ChaveFPC(capa, item, QDateTime::currentDateTime()))
                .inteiro("fpc_qtde", "qtde", item.Quantidade)
                .decimal("fpc_pconsumo", "pconsumo", item.PrecoVenda)
                .inteiro("fpc_vend", "vend", capa.Vendedor)
                .inteiro("fpc_pedido", "pedido", capa.Nota)
                .inteiro("fpc_situacao", "situacao", 4)
                .nulo("fpc_dt_termino", "dt_termino")
                .inteiro("fpc_dosagem", "dosagem", 0);
            if (serieNaChave_) fpc.texto("fpc_serie", "serie", capa.Serie);
            fpc.insere(c);
        }
        status.clear();
    });
}

// Refuses a tax row whose branch, kind, number or series differs from the header's. It then writes
// the tax row, the Simples credit and the information code, in that order. A failure in the last
// step returns its text after the first two were written.
void TClass_Transferencia::Lancar_InfoImposto_Nota_Fiscal(const TReg_ESTLCT1t& capa,
                                                          const TReg_ESTLCT3t& imposto, QString& status) {
    Protege(QStringLiteral("Lancar_InfoImposto_Nota_Fiscal"), [&] {
        status = Status::kErroDefault;
        if (capa.FG != imposto.FG || capa.Tipo != imposto.Tipo || capa.Nota != imposto.Nota ||
            capa.Serie != imposto.Serie) {
            status = QStringLiteral("Registro Capa e Imposto não parecem se referir à mesma nota");
            return;
        }
        const int c = Canal();
        const int tipo = Get_NumTipo(imposto.Tipo);
        // The row is replaced in one statement: the key columns find the row that was there and the
        // others are overwritten. Without the series flag the series is the table's default, so a
        // row of another series (another note) is left alone.
        MapaLinha::Linha l(QStringLiteral("estlct3t"));
        l.inteiro(QStringLiteral("lct_fg"), QStringLiteral("fg"), imposto.FG)
            .inteiro(QStringLiteral("lct_tipo"), QStringLiteral("tipo"), std::int64_t{tipo})
            .inteiro(QStringLiteral("lct_nota"), QStringLiteral("nota"), imposto.Nota)
            .inteiro(QStringLiteral("lct_seq"), QStringLiteral("seq"), imposto.Sequencia);
        if (serieNaChave_) l.texto(QStringLiteral("lct_serie"), QStringLiteral("serie_nf"), imposto.Serie);
        l.chave()
            .inteiro(QStringLiteral("lct_cod_tributacao"), QStringLiteral("cod_tributacao"),
                     imposto.CodTributacao)
            .inteiro(QStringLiteral("lct_tipo_tributacao"), QStringLiteral("tipo_tributacao"),
                     imposto.TipoTributacao)
            .decimal(QStringLiteral("lct_base_icms"), QStringLiteral("base_imcs"), imposto.BaseICMS)
            .decimal(QStringLiteral("lct_aliq_icms"), QStringLiteral("aliq_icms"), imposto.AliqICMS)
            .decimal(QStringLiteral("lct_vlr_icms"), QStringLiteral("vlr_icms"), imposto.ValorICMS)
            .decimal(QStringLiteral("lct_base_st"), QStringLiteral("base_st"), imposto.BaseST)
            .decimal(QStringLiteral("lct_vlr_st"), QStringLiteral("vlr_st"), imposto.ValorST)
            .inteiro(QStringLiteral("lct_origem_merc"), QStringLiteral("origem_merc"),
                     imposto.OrigemMercadoria)
            .texto(QStringLiteral("lct_cst"), QStringLiteral("cst"), IndiceCST_To_Str(imposto.CST))
            .texto(QStringLiteral("lct_cfop"), QStringLiteral("cfop"), imposto.CFOP)
            .decimal(QStringLiteral("lct_pis_base"), QStringLiteral("pisbase"), imposto.BasePIS)
            .decimal(QStringLiteral("lct_pis_aliq"), QStringLiteral("pisaliq"), imposto.AliqPIS, 4)
            .texto(QStringLiteral("lct_pis_cst"), QStringLiteral("piscst"), Enum_To_Str(imposto.CSTPIS))
            .decimal(QStringLiteral("lct_cofins_base"), QStringLiteral("cofbase"), imposto.BaseCOFINS)
            .decimal(QStringLiteral("lct_cofins_aliq"), QStringLiteral("cofaliq"), imposto.AliqCOFINS, 4)
            .texto(QStringLiteral("lct_cofins_cst"), QStringLiteral("cofcst"), Enum_To_Str(imposto.CSTCOFINS))
            .insereOuAtualiza(c, textosImposto[serieNaChave_ ? 1 : 0]);

        // The credit is posted only for an amount above zero. The series is passed whatever the
        // series flag says.
        if (imposto.ValorCredSimples > Currency()) {
            Lancar_CredSimples(c, {imposto.FG, kBaseTransf, tipo, 0, imposto.Nota, imposto.Serie,
                                   imposto.Sequencia, imposto.AliqCredSimples, imposto.ValorCredSimples});
        }

        // A code of 0 means no information; any other code is posted as its decimal text under
        // operation 0.
        if (imposto.CodigoInformacao != 0) {
            TReg_TRNINF2 info;
            info.FG = imposto.FG;
            info.Tipo = imposto.Tipo;
            info.Nota = imposto.Nota;
            info.Serie = imposto.Serie;
            info.Sequencia = imposto.Sequencia;
            info.Operacao = 0;
            info.Info = QString::number(imposto.CodigoInformacao);
            QString st;
            Lancar_Info_TRNINF2(info, st);
            if (!st.isEmpty()) {
                status = st;
                return;
            }
        }
        status.clear();
    });
}

// Reads from the list that Carregar_Lista_ItensNF loaded. Before any load it answers with a status
// message, while an index outside the loaded list throws. A good read makes that index the current
// item.
void TClass_Transferencia::Get_Lista_Itens_Nota(int indice, TReg_ESTLCT2t& item, QString& status) {
    Protege(QStringLiteral("Get_Lista_Itens_Nota"), [&] {
        status = Status::kErroDefault;
        if (!listaCarregada_) {
            status = QStringLiteral("Falta informar Get_Lista_Itens_Transferencia - FLst=null");
            return;
        }
        if (indice < 0 || indice >= static_cast<int>(itens_.size()))
            throw Exception(QStringLiteral("List index out of bounds (%1)").arg(indice));
        item = itens_[static_cast<std::size_t>(indice)];
        itemAtual_ = indice;
        status.clear();
    });
}

// Both the branch and the note number must be 1 or more. The old list is freed and marked loaded
// before the query runs. So a note without items leaves an empty loaded list and status kEof, and
// any later index throws.
void TClass_Transferencia::Carregar_Lista_ItensNF(const TReg_ChaveTransf& chave, bool porDescricao,
                                                  QString& status, int ordem) {
    Protege(QStringLiteral("Carregar_Lista_ItensNF"), [&] {
        status = Status::kErroDefault;
        if (chave.FG < 1 || chave.Nota < 1) {
            status = QStringLiteral("Falta informar FILIAL E/OU PEDIDO");
            return;
        }
        Libera_Lista(itens_);
        listaCarregada_ = true;
        itemAtual_ = -1;

        QString sql = QStringLiteral("select *,estcad.cad_descricao,estcad.cad_apresentacao ");
        if (ordem == 2) {
            sql += QStringLiteral(",(case ");
            // Groups are numbered from 0, and the loop stops at the first empty name. With names
            // for 0 and 1 and none for 2, the case has two branches, and any group after a gap is
            // never listed.
            for (int grupo = 0; !Nome_GrupoPrincipal(grupo).isEmpty(); ++grupo)
                sql += QStringLiteral(" when tdp_grupo_principal in (%1) then '%2'")
                           .arg(grupo)
                           .arg(Nome_GrupoPrincipal(grupo));
            sql += QStringLiteral(" end) as grupoprinc ");
        }
        sql += QStringLiteral(" from estlct2t inner join estcad on estlct2t.lct_codigo=estcad.cad_codigo");
        // Only the group ordering needs this join, because its case reads tdp_grupo_principal.
        // Being a left join, it keeps products whose type has no row; their grupoprinc is null.
        if (ordem == 2)
            sql += QStringLiteral(" left join esttdp on esttdp.tdp_tipo_produto = estcad.cad_tipo_produto");
        sql += QStringLiteral(" where lct_fg=:fg and lct_nota=:nf and lct_tipo=:tipo");
        if (serieNaChave_) sql += QStringLiteral(" and lct_serie=:serie");
        // Ordem 1, or -1 with porDescricao, sorts by description and 2 by main group. Any other
        // value, including -1 without porDescricao, sorts by sequence.
        if ((ordem == -1 && porDescricao) || ordem == 1)
            sql += QStringLiteral(" order by cad_descricao, cad_apresentacao");
        else if (ordem == 2)
            sql += QStringLiteral(" order by grupoprinc, estcad.cad_descricao, cad_apresentacao");
        else
            sql += QStringLiteral(" order by lct_seq, lct_nota");
        Envia_SQL(sql);
        const int c = Canal();
        MapaLinha::Valores v(c);
        // Values are added in the order the placeholders appear: :fg, :nf, :tipo and, with the
        // series flag, :serie.
        v.inteiro(chave.FG);
        v.inteiro(chave.Nota);
        v.inteiro(Get_NumTipo(chave.Tipo));
        if (serieNaChave_) v.texto(chave.Serie);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        while (!Exec_SQL(c, EXEC_EOF)) {
            TReg_ESTLCT2t i;
            MapaLinha::le(c, kItemTransfChave, i, MapaLinha::Leitura::Estrita);
            // Kind, series and taxation are not in the mapping tables, so they are converted here
            // from lct_tipo, lct_serie and lct_tributacao.
            i.Tipo = Get_Oper_ByTipo(LeituraCampos::Inteiro(c, QStringLiteral("lct_tipo")));
            i.Serie = Get_SerieLida(LeituraCampos::Texto(c, QStringLiteral("lct_serie")));
            MapaLinha::le(c, kItemTransf, i, MapaLinha::Leitura::Estrita);
            i.Tributacao = Get_TributacaoLida(LeituraCampos::Texto(c, QStringLiteral("lct_tributacao")));
            itens_.push_back(i);
            Exec_SQL(c, EXEC_PROXIMO);
        }
        status.clear();
    });
}
