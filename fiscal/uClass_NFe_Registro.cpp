// The stored NF-e record of a note: nfelct with its companion nfelct1, both keyed by the note, the
// XML kept compressed and appended in pieces; the day's write log; the pending check.

#include <QFileInfo>

#include "documents/uClass_Venda.h"
#include "fiscal/uClass_NFe.h"
#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilCompactacao.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Texto.h"
#include "masterdata/RegistrosNota.h"
#include "masterdata/uClass_Fornecedor.h"
#include "masterdata/uClass_Vendedor.h"
#include "platform/host/dk_cmyf.h"

namespace {

namespace LC = LeituraCampos;

const QLatin1String kMarcaXML("+++++");
// The XML travels in pieces of at most this many characters, one statement each.
constexpr qsizetype kPedacoXML = 1024;
// Name lookups run apart from the driver's channel, which holds the record being read.
constexpr int kCanalNomes = 4;

TClass_NFe::TNomeCliente& nomeCliente() {
    static TClass_NFe::TNomeCliente busca;
    return busca;
}

const QString kCondicaoChaveNFELCT = QStringLiteral(
    " where lct_fg=:fg and lct_nota=:nota and lct_tipo=:tipo and lct_serie=:serie and "
    "lct_base_oper=:base_oper ");

// The record's key as the leading columns of a row of `tabela`.
MapaLinha::Linha chaveNFELCT(const QString& tabela, const TReg_NFELCT& r) {
    MapaLinha::Linha l(tabela);
    l.inteiro("lct_fg", "fg", r.lct_fg)
        .inteiro("lct_nota", "nota", r.lct_nota)
        .inteiro("lct_tipo", "tipo", r.lct_tipo)
        .texto("lct_serie", "serie", r.lct_serie)
        .inteiro("lct_base_oper", "base_oper", r.lct_base_oper);
    return l;
}

QString textoData(const QDateTime& momento) {
    return DateUtil::textoData(momento.date());
}

QDateTime dataDaColuna(int canal, const char* coluna) {
    const QDate d = LC::DataOuNula(canal, QString::fromLatin1(coluna));
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

// The stored form of an XML: compressed once, never twice.
QString xmlArmazenado(const QString& xml) {
    return xml.startsWith(kMarcaXML) ? xml : kMarcaXML + Compacta_String(xml);
}

// The XML as the program holds it.
QString xmlLegivel(const QString& xml) {
    return xml.startsWith(kMarcaXML) ? Descompacta_String(xml.mid(kMarcaXML.size())) : xml;
}

}  // namespace

void TClass_NFe::Set_NomeCliente(TNomeCliente busca) {
    nomeCliente() = std::move(busca);
}

// ---- writing -----------------------------------------------------------------------------------

void TClass_NFe::InfoNFe_Gravar_Alterar(TReg_NFELCT reg, QString& status) {
    status = Status::kErroDefault;
    QString leitura;
    // A line of the day's log for a new record or a failure; kept, never replaced.
    const auto registrarLog = [&](const QString& desfecho) {
        if (desfecho.isEmpty()) return;
        Acrescenta_Linha_Texto(Get_ArquivoLogNFELCT(reg.lct_dt_processamento.date()),
                               reg.lct_hr_processamento + QLatin1Char(' ') + desfecho);
    };
    try {
        Protege(QStringLiteral("InfoNFe_Gravar_Alterar"), [&] {
            InfoNFe_Consultar(reg, leitura);
            if (!leitura.isEmpty() && leitura != Status::kEof) {
                status = leitura;
                return;
            }
            const QString xml = xmlArmazenado(reg.lct_xml);
            if (leitura == Status::kEof)
                Inserir_NFELCT(reg, xml);
            else
                Alterar_NFELCT(reg, xml);
            status.clear();
        });
    } catch (...) {
        registrarLog(Status::kErroDefault);
        throw;
    }
    registrarLog(status.isEmpty() ? leitura : status);
}

void TClass_NFe::Inserir_NFELCT(const TReg_NFELCT& r, const QString& xml) {
    const int c = Canal();
    chaveNFELCT(QStringLiteral("nfelct"), r)
        .texto("lct_chave_nfe", "lct_chave_nfe", r.lct_chave_nfe)
        .texto("lct_recibo", "lct_recibo", r.lct_recibo)
        .texto("lct_protocolo_cancelamento", "lct_protocolo_cancelamento", r.lct_protocolo_cancelamento)
        .texto("lct_xml", "lct_xml", QString())
        .inteiro("lct_situacao", "lct_situacao", r.lct_situacao)
        .inteiro("lct_last_status_cod", "lct_last_status_cod", r.lct_last_status_cod)
        .texto("lct_last_status", "lct_last_status", r.lct_last_status)
        .data("lct_dt_processamento", "lct_dt_processamento", r.lct_dt_processamento.date())
        .texto("lct_hr_processamento", "lct_hr_processamento", r.lct_hr_processamento)
        .texto("lct_terminal", "lct_terminal", r.lct_terminal)
        .texto("lct_usuario", "lct_usuario", r.lct_usuario)
        .texto("lct_justificativa_cancelamento", "lct_justificativa_cancelamento",
               r.lct_justificativa_cancelamento)
        .decimal("lct_vlr_nota", "lct_vlr_nota", r.lct_vlr_nota, 4)
        .data("lct_dt_emissao", "lct_dt_emissao", r.lct_dt_emissao.date())
        .texto("lct_cod_destinatario", "lct_cod_destinatario", r.lct_cod_destinatario)
        .inteiro("lct_presenca_comprador", "lct_presenca_comprador", r.lct_presenca_comprador)
        .insere(c);
    chaveNFELCT(QStringLiteral("nfelct1"), r)
        .inteiro("lct_tipo_operacao", "lct_tipo_operacao", r.lct_tipo_operacao)
        .inteiro("lct_local_destino_operacao", "lct_local_destino_operacao", r.lct_local_destino_operacao)
        .inteiro("lct_tipo_emissao", "lct_tipo_emissao", r.lct_tipo_emissao)
        .inteiro("lct_finalidade_nfe", "lct_finalidade_nfe", r.lct_finalidade_nfe)
        .decimal("lct_versao_nfe", "lct_versao_nfe", r.lct_versao_nfe, 2)
        .texto("lct_chave_seguranca", "lct_chave_seguranca", r.lct_chave_seguranca)
        .inteiro("lct_tipo_consumidor", "lct_tipo_consumidor", r.lct_tipo_consumidor)
        .inteiro("lct_desoneracao_total", "lct_desoneracao_total", r.lct_desoneracao_total)
        .insere(c);
    Acrescentar_XML(r, xml);
}

void TClass_NFe::Alterar_NFELCT(const TReg_NFELCT& r, const QString& xml) {
    // The current record is the stored one, just read.
    const TReg_NFELCT& a = regNFELCT_;
    const auto n = [](qint64 v) { return QString::number(v); };
    const auto enviar = [&] {
        if (!Campos_Update().isEmpty()) {
            SQL_Update() += kCondicaoChaveNFELCT;
            Add_Chave_Update(n(r.lct_fg), SQL_INTEIRO);
            Add_Chave_Update(n(r.lct_nota), SQL_INTEIRO);
            Add_Chave_Update(n(r.lct_tipo), SQL_INTEIRO);
            Add_Chave_Update(r.lct_serie, SQL_TEXTO);
            Add_Chave_Update(n(r.lct_base_oper), SQL_INTEIRO);
            Execute_Update(Canal());
        }
        Limpa_Campos_Update();
    };
    // An unchanged XML is not sent again: a write cut between its pieces cannot spoil a good one.
    const bool xmlMudou = xmlLegivel(xml) != a.lct_xml;

    Limpa_Campos_Update();
    SQL_Update() = QStringLiteral("update nfelct set ");
    Add_Campo_Update(QStringLiteral("lct_chave_nfe"), a.lct_chave_nfe, r.lct_chave_nfe, SQL_TEXTO);
    Add_Campo_Update(QStringLiteral("lct_recibo"), a.lct_recibo, r.lct_recibo, SQL_TEXTO);
    Add_Campo_Update(QStringLiteral("lct_protocolo_cancelamento"), a.lct_protocolo_cancelamento,
                     r.lct_protocolo_cancelamento, SQL_TEXTO);
    if (xmlMudou) Add_Campo_Update(QStringLiteral("lct_xml"), kMarcaXML, QString(), SQL_TEXTO);
    Add_Campo_Update(QStringLiteral("lct_situacao"), n(a.lct_situacao), n(r.lct_situacao), SQL_INTEIRO);
    Add_Campo_Update(QStringLiteral("lct_last_status_cod"), n(a.lct_last_status_cod),
                     n(r.lct_last_status_cod), SQL_INTEIRO);
    Add_Campo_Update(QStringLiteral("lct_last_status"), a.lct_last_status, r.lct_last_status, SQL_TEXTO);
    Add_Campo_Update(QStringLiteral("lct_dt_processamento"), textoData(a.lct_dt_processamento),
                     textoData(r.lct_dt_processamento), SQL_DATA);
    Add_Campo_Update(QStringLiteral("lct_hr_processamento"), a.lct_hr_processamento, r.lct_hr_processamento,
                     SQL_TEXTO);
    Add_Campo_Update(QStringLiteral("lct_terminal"), a.lct_terminal, r.lct_terminal, SQL_TEXTO);
    Add_Campo_Update(QStringLiteral("lct_usuario"), a.lct_usuario, r.lct_usuario, SQL_TEXTO);
    Add_Campo_Update(QStringLiteral("lct_justificativa_cancelamento"), a.lct_justificativa_cancelamento,
                     r.lct_justificativa_cancelamento, SQL_TEXTO);
    Add_Campo_Update(QStringLiteral("lct_vlr_nota"), a.lct_vlr_nota.toString(4), r.lct_vlr_nota.toString(4),
                     SQL_DECIMAL);
    Add_Campo_Update(QStringLiteral("lct_dt_emissao"), textoData(a.lct_dt_emissao),
                     textoData(r.lct_dt_emissao), SQL_DATA);
    Add_Campo_Update(QStringLiteral("lct_cod_destinatario"), a.lct_cod_destinatario, r.lct_cod_destinatario,
                     SQL_TEXTO);
    Add_Campo_Update(QStringLiteral("lct_presenca_comprador"), n(a.lct_presenca_comprador),
                     n(r.lct_presenca_comprador), SQL_INTEIRO);
    enviar();

    // A record without its nfelct1 row (written by older terminals) keeps it missing.
    SQL_Update() = QStringLiteral("update nfelct1 set ");
    Add_Campo_Update(QStringLiteral("lct_tipo_operacao"), n(a.lct_tipo_operacao), n(r.lct_tipo_operacao),
                     SQL_INTEIRO);
    Add_Campo_Update(QStringLiteral("lct_local_destino_operacao"), n(a.lct_local_destino_operacao),
                     n(r.lct_local_destino_operacao), SQL_INTEIRO);
    Add_Campo_Update(QStringLiteral("lct_tipo_emissao"), n(a.lct_tipo_emissao), n(r.lct_tipo_emissao),
                     SQL_INTEIRO);
    Add_Campo_Update(QStringLiteral("lct_finalidade_nfe"), n(a.lct_finalidade_nfe), n(r.lct_finalidade_nfe),
                     SQL_INTEIRO);
    Add_Campo_Update(QStringLiteral("lct_chave_seguranca"), a.lct_chave_seguranca, r.lct_chave_seguranca,
                     SQL_TEXTO);
    Add_Campo_Update(QStringLiteral("lct_versao_nfe"), a.lct_versao_nfe.toString(2),
                     r.lct_versao_nfe.toString(2), SQL_DECIMAL);
    Add_Campo_Update(QStringLiteral("lct_tipo_consumidor"), n(a.lct_tipo_consumidor),
                     n(r.lct_tipo_consumidor), SQL_INTEIRO);
    Add_Campo_Update(QStringLiteral("lct_desoneracao_total"), n(a.lct_desoneracao_total),
                     n(r.lct_desoneracao_total), SQL_INTEIRO);
    enviar();

    if (xmlMudou) Acrescentar_XML(r, xml);
}

void TClass_NFe::Acrescentar_XML(const TReg_NFELCT& r, const QString& xml) {
    for (qsizetype i = 0; i < xml.size(); i += kPedacoXML)
        chaveNFELCT(QStringLiteral("nfelct"), r)
            .chave()
            .longo(QStringLiteral("lct_xml"), QStringLiteral("xml"), xml.mid(i, kPedacoXML))
            .atualiza(Canal(), QStringLiteral("lct_xml = concat(lct_xml, :xml)"));
}

// ---- reading -----------------------------------------------------------------------------------

TReg_NFELCT TClass_NFe::Get_ChaveNFELCT_Venda(const TReg_ChaveNotaVenda& venda) {
    TReg_NFELCT chave;
    Limpa_Registro_NFELCT(chave);
    chave.lct_fg = venda.FG;
    chave.lct_nota = static_cast<std::int32_t>(static_cast<std::uint32_t>(venda.Nota & 0xFFFFFFFF));
    chave.lct_tipo = TTiposNotaVenda::Get_NumTipo(venda.Operacao);
    chave.lct_serie = venda.Serie;
    chave.lct_base_oper = 0;
    return chave;
}

void TClass_NFe::InfoNFe_Consultar(const TReg_NFELCT& chave, QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("InfoNFe_Consultar"), [&] {
        const int c = Canal();
        Envia_SQL(QStringLiteral(
            "select nfelct.*,nfelct1.* from nfelct left join nfelct1 on nfelct1.lct_fg = nfelct.lct_fg and "
            "nfelct1.lct_nota = nfelct.lct_nota and nfelct1.lct_tipo = nfelct.lct_tipo and nfelct1.lct_serie "
            "= "
            "nfelct.lct_serie and nfelct1.lct_base_oper = nfelct.lct_base_oper where nfelct.lct_fg = :fg and "
            "nfelct.lct_nota = :nota and nfelct.lct_tipo = :tipo and nfelct.lct_serie = :serie and "
            "nfelct.lct_base_oper = :base"));
        MapaLinha::Valores v(c);
        v.inteiro(chave.lct_fg);
        v.inteiro(chave.lct_nota);
        v.inteiro(chave.lct_tipo);
        v.texto(chave.lct_serie);
        v.inteiro(chave.lct_base_oper);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        TReg_NFELCT r;
        InfoNFe_MoveSqlToRecord(r);
        regNFELCT_ = r;
        status.clear();
    });
}

void TClass_NFe::InfoNFe_MoveSqlToRecord(TReg_NFELCT& r) {
    Protege(QStringLiteral("InfoNFe_MoveSqlToRecord"), [&] {
        const int c = Canal();
        Limpa_Registro_NFELCT(r);
        r.lct_fg = LC::Inteiro(c, "lct_fg");
        r.lct_nota = LC::Inteiro(c, "lct_nota");
        r.lct_tipo = LC::Inteiro(c, "lct_tipo");
        r.lct_base_oper = static_cast<std::uint8_t>(LC::Inteiro(c, "lct_base_oper"));
        r.lct_situacao = static_cast<std::uint8_t>(LC::Inteiro(c, "lct_situacao"));
        r.lct_last_status_cod = LC::Inteiro(c, "lct_last_status_cod");
        r.lct_serie = LC::Texto(c, "lct_serie");
        r.lct_chave_nfe = LC::Texto(c, "lct_chave_nfe");
        r.lct_recibo = LC::Texto(c, "lct_recibo");
        r.lct_protocolo_cancelamento = LC::Texto(c, "lct_protocolo_cancelamento");
        r.lct_last_status = LC::Texto(c, "lct_last_status");
        r.lct_hr_processamento = LC::Texto(c, "lct_hr_processamento");
        r.lct_terminal = LC::Texto(c, "lct_terminal");
        r.lct_usuario = LC::Texto(c, "lct_usuario");
        r.lct_justificativa_cancelamento = LC::Texto(c, "lct_justificativa_cancelamento");
        r.lct_cod_destinatario = LC::Texto(c, "lct_cod_destinatario");
        r.lct_xml = LC::TextoLongo(c, "lct_xml");
        r.lct_dt_processamento = dataDaColuna(c, "lct_dt_processamento");
        r.lct_dt_emissao = dataDaColuna(c, "lct_dt_emissao");
        r.lct_vlr_nota = LC::Moeda(c, "lct_vlr_nota");
        // The nfelct1 columns are empty when its row is missing: the defaults stand.
        r.lct_presenca_comprador =
            static_cast<std::uint8_t>(LC::InteiroPadrao(c, "lct_presenca_comprador", 0));
        const QString versao = LC::Texto(c, "lct_versao_nfe");
        if (!versao.trimmed().isEmpty()) r.lct_versao_nfe = LC::MoedaEstrita(versao);
        r.lct_tipo_operacao = LC::InteiroPadrao(c, "lct_tipo_operacao", -1);
        r.lct_local_destino_operacao = LC::InteiroPadrao(c, "lct_local_destino_operacao", 1);
        r.lct_tipo_emissao = LC::InteiroPadrao(c, "lct_tipo_emissao", 1);
        r.lct_finalidade_nfe = LC::InteiroPadrao(c, "lct_finalidade_nfe", 0);
        r.lct_tipo_consumidor = LC::InteiroPadrao(c, "lct_tipo_consumidor", 0);
        r.lct_chave_seguranca = LC::Texto(c, "lct_chave_seguranca").trimmed();
        r.lct_desoneracao_total = LC::InteiroPadrao(c, "lct_desoneracao_total", -1);
        r.NomeDestinatario = Nome_Destinatario(r);
        if (r.lct_xml.startsWith(kMarcaXML)) {
            try {
                r.lct_xml = Descompacta_String(r.lct_xml.mid(kMarcaXML.size()));
            } catch (const std::exception& e) {
                throw Exception(QStringLiteral("<Erro descompactando XML NF-e>: ") +
                                QString::fromUtf8(e.what()));
            }
        }
    });
}

QString TClass_NFe::Nome_Destinatario(const TReg_NFELCT& r) const {
    // Only shown, never stored: a lookup that fails leaves it empty; a lost connection still stops.
    try {
        switch (r.lct_base_oper) {
            case 0:
            case 2:
            case 4: {
                if (!nomeCliente()) return QString();
                const auto [convenio, cliente] = Decodifica_Cliente(r.lct_cod_destinatario);
                return nomeCliente()(convenio, cliente);
            }
            case 1:
            case 3:
            case 5: {
                TClass_Fornecedor fornecedor(kCanalNomes);
                QString status;
                fornecedor.Consultar(r.lct_cod_destinatario, false, status);
                TReg_CPACDF f;
                fornecedor.Get_Registro(f);
                return status.isEmpty() ? f.Razao : QString();
            }
            default:
                return QString();
        }
    } catch (const std::exception& e) {
        if (isTransacaoPerdida(e)) throw;
        return QString();
    }
}

// ---- pending NF-e ------------------------------------------------------------------------------

bool TClass_NFe::ExisteNFePendente(int filial) {
    QString sql =
        QStringLiteral("select lct_nota from nfelct where lct_fg=:filial and lct_situacao in (-1,0,3,2)");
    // In production only the notes of real NF-e operations count; homologation test notes do not.
    if (Get_AmbienteNFe(filial) == 0) {
        const auto lista = [](std::initializer_list<int> tipos) {
            QStringList t;
            for (int tipo : tipos) t << QString::number(tipo);
            return t.join(QLatin1Char(','));
        };
        using C = TOperacaoCompra;
        using T = TipoOperacaoTransf;
        using V = TOperacaoVenda;
        sql += QStringLiteral(
                   " and ((lct_tipo in (%1) and lct_base_oper = 1) or (lct_tipo in (%2) and "
                   "lct_base_oper = 2) or (lct_tipo in (%3) and lct_base_oper = 0))")
                   .arg(lista({TTiposNotaCompra::Get_NumTipo(C::DevMercNFe),
                               TTiposNotaCompra::Get_NumTipo(C::PerdasNFe),
                               TTiposNotaCompra::Get_NumTipo(C::EntBalConfrontoNFe)}),
                        lista({TTiposNotaTransf::Get_NumTipo(T::TransferenciaNFe),
                               TTiposNotaTransf::Get_NumTipo(T::OutrasSaidasNFe),
                               TTiposNotaTransf::Get_NumTipo(T::TransferenciaICMSNFe),
                               TTiposNotaTransf::Get_NumTipo(T::FidelidadeNFe)}),
                        lista({TTiposNotaVenda::Get_NumTipo(V::VendaNFe),
                               TTiposNotaVenda::Get_NumTipo(V::NotaConvenioNFe),
                               TTiposNotaVenda::Get_NumTipo(V::RetornoClienteNFe)}));
    }
    // One row answers the question.
    Envia_SQL(sql + QStringLiteral(" limit 1"));
    Instr_SQL(Canal(), 1, SQL_INTEIRO, QString::number(filial));
    Exec_SQL(Canal(), EXEC_ABRIR);
    return !Exec_SQL(Canal(), EXEC_EOF);
}
