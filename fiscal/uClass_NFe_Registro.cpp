// The stored NF-e record of a note: nfelct with its companion nfelct1, both keyed by the note, the
// XML kept compressed and appended in pieces; the day's write log; the pending check.

#include <QFileInfo>

#include "documents/uClass_Venda.h"
#include "fiscal/uClass_NFe.h"
#include "framework/DateUtil.h"
#include "framework/GenericException.h"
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

using Forma = MapaLinha::Forma;
using R = TReg_NFELCT;

// The note's key, leading the rows of nfelct and nfelct1.
const MapaLinha::Tabela<R> kChaveNFELCT{"nfelct",
                                        {{"lct_fg", "fg", Forma::Inteiro, &R::lct_fg},
                                         {"lct_nota", "nota", Forma::Inteiro, &R::lct_nota},
                                         {"lct_tipo", "tipo", Forma::Inteiro, &R::lct_tipo},
                                         {"lct_serie", "serie", Forma::Texto, &R::lct_serie},
                                         {"lct_base_oper", "base_oper", Forma::Inteiro, &R::lct_base_oper}}};

// The XML is not here: its column is emptied and its pieces appended after the row.
const MapaLinha::Tabela<R> kNFELCT{
    "nfelct",
    {{"lct_chave_nfe", "", Forma::Texto, &R::lct_chave_nfe},
     {"lct_recibo", "", Forma::Texto, &R::lct_recibo},
     {"lct_protocolo_cancelamento", "", Forma::Texto, &R::lct_protocolo_cancelamento},
     {"lct_situacao", "", Forma::Inteiro, &R::lct_situacao},
     {"lct_last_status_cod", "", Forma::Inteiro, &R::lct_last_status_cod},
     {"lct_last_status", "", Forma::Texto, &R::lct_last_status},
     {"lct_dt_processamento", "", Forma::Data, &R::lct_dt_processamento},
     {"lct_hr_processamento", "", Forma::Texto, &R::lct_hr_processamento},
     {"lct_terminal", "", Forma::Texto, &R::lct_terminal},
     {"lct_usuario", "", Forma::Texto, &R::lct_usuario},
     {"lct_justificativa_cancelamento", "", Forma::Texto, &R::lct_justificativa_cancelamento},
     {"lct_vlr_nota", "", Forma::Dec4, &R::lct_vlr_nota},
     {"lct_dt_emissao", "", Forma::Data, &R::lct_dt_emissao},
     {"lct_cod_destinatario", "", Forma::Texto, &R::lct_cod_destinatario},
     {"lct_presenca_comprador", "", Forma::Inteiro, &R::lct_presenca_comprador, MapaLinha::SeNaoNumero{0}}}};

// Its columns read empty when the row is missing (older terminals): the defaults stand. The
// layout version is read apart, an empty one keeping its default.
const MapaLinha::Tabela<R> kNFELCT1{
    "nfelct1",
    {{"lct_tipo_operacao", "", Forma::Inteiro, &R::lct_tipo_operacao, MapaLinha::SeNaoNumero{-1}},
     {"lct_local_destino_operacao", "", Forma::Inteiro, &R::lct_local_destino_operacao,
      MapaLinha::SeNaoNumero{1}},
     {"lct_tipo_emissao", "", Forma::Inteiro, &R::lct_tipo_emissao, MapaLinha::SeNaoNumero{1}},
     {"lct_finalidade_nfe", "", Forma::Inteiro, &R::lct_finalidade_nfe, MapaLinha::SeNaoNumero{0}},
     {"lct_chave_seguranca", "", Forma::Texto, &R::lct_chave_seguranca},
     {"lct_tipo_consumidor", "", Forma::Inteiro, &R::lct_tipo_consumidor, MapaLinha::SeNaoNumero{0}},
     {"lct_desoneracao_total", "", Forma::Inteiro, &R::lct_desoneracao_total, MapaLinha::SeNaoNumero{-1}}}};

// The row of `tabela` keyed by the note, each column marked changed where it differs from `antes`.
MapaLinha::Linha linhaNFELCT(const MapaLinha::Tabela<R>& tabela, const R& r, const R& antes) {
    MapaLinha::Linha l(tabela.nomeTexto);
    MapaLinha::acrescenta(l, kChaveNFELCT, r);
    l.chave();
    MapaLinha::acrescentaMudancas(l, tabela, r, antes);
    return l;
}

// nfelct's row; its XML column emptied when the XML changed.
MapaLinha::Linha linhaCapa(const R& r, const R& antes, bool xmlMudou) {
    MapaLinha::Linha l = linhaNFELCT(kNFELCT, r, antes);
    l.texto("lct_xml", "lct_xml", QString()).mudou(xmlMudou);
    return l;
}

// nfelct1's row with the layout version.
MapaLinha::Linha linhaComplemento(const R& r, const R& antes) {
    MapaLinha::Linha l = linhaNFELCT(kNFELCT1, r, antes);
    l.decimal("lct_versao_nfe", "lct_versao_nfe", r.lct_versao_nfe, 2)
        .mudou(r.lct_versao_nfe.toString(2) != antes.lct_versao_nfe.toString(2));
    return l;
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
    const TReg_NFELCT nada;
    linhaCapa(r, nada, true).insere(Canal());
    linhaComplemento(r, nada).insere(Canal());
    Acrescentar_XML(r, xml);
}

void TClass_NFe::Alterar_NFELCT(const TReg_NFELCT& r, const QString& xml) {
    // The current record is the stored one, just read.
    const TReg_NFELCT& a = regNFELCT_;
    // An unchanged XML is not sent again: a write cut between its pieces cannot spoil a good one.
    const bool xmlMudou = xmlLegivel(xml) != a.lct_xml;
    linhaCapa(r, a, xmlMudou).atualizaMudadas(Canal());
    // A record without its nfelct1 row (written by older terminals) keeps it missing.
    linhaComplemento(r, a).atualizaMudadas(Canal());
    if (xmlMudou) Acrescentar_XML(r, xml);
}

void TClass_NFe::Acrescentar_XML(const TReg_NFELCT& r, const QString& xml) {
    for (qsizetype i = 0; i < xml.size(); i += kPedacoXML)
        MapaLinha::linha(kChaveNFELCT, r)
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
        for (const auto* t : {&kChaveNFELCT, &kNFELCT, &kNFELCT1})
            MapaLinha::le(c, *t, r, MapaLinha::Leitura::Estrita);
        r.lct_xml = LC::TextoLongo(c, "lct_xml");
        const QString versao = LC::Texto(c, "lct_versao_nfe");
        if (!versao.trimmed().isEmpty()) r.lct_versao_nfe = LC::MoedaEstrita(versao);
        r.lct_chave_seguranca = r.lct_chave_seguranca.trimmed();
        r.NomeDestinatario = Nome_Destinatario(r);
        if (r.lct_xml.startsWith(kMarcaXML))
            r.lct_xml = Protege_Em(FormaErro::Prefixo, QStringLiteral("<Erro descompactando XML NF-e>: "),
                                   [&] { return Descompacta_String(r.lct_xml.mid(kMarcaXML.size())); });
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
    MapaLinha::Valores(Canal()).inteiro(filial);
    Exec_SQL(Canal(), EXEC_ABRIR);
    return !Exec_SQL(Canal(), EXEC_EOF);
}
