// The stored NFC-e record of a note: nfcelct with its QR-code row (nfcelct1), the contingency entry
// (nfcelct2, only read) and the technical responsible and CSRT (nfcelct3), the XML compressed and
// written in pieces.

#include <type_traits>
#include <utility>
#include <variant>

#include "consumer_fiscal/uClass_NFCe.h"
#include "fiscal/SegredosFiscais.h"
#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilCompactacao.h"
#include "framework/UtilDLL.h"
#include "masterdata/RegistrosNota.h"
#include "platform/codec/Win1252.h"
#include "platform/host/dk_cmyf.h"

namespace {

namespace LC = LeituraCampos;

const QLatin1String kMarcaXML("+++++");
constexpr qsizetype kPedacoXML = 1024;
constexpr int kTamanhoNome = 40;

// Records written by every driver of the process: a driver that sees the count it left after its
// own write knows no other has written since.
std::uint64_t g_escritasNFCE = 0;

const QString kCondicaoChave =
    QStringLiteral(" where lct_fg=:fg and lct_nota=:nota and lct_tipo=:tipo and lct_serie=:serie ");

using Forma = MapaLinha::Forma;
using MapaLinha::SeNaoNumero;
using R = TReg_NFCELCT;

// The note's key, in every table of the record.
const MapaLinha::Tabela<R> kChaveNFCE{"nfcelct",
                                      {{"lct_fg", "fg", Forma::Inteiro, &R::lct_fg},
                                       {"lct_nota", "nota", Forma::Inteiro, &R::lct_nota},
                                       {"lct_tipo", "tipo", Forma::Inteiro, &R::lct_tipo},
                                       {"lct_serie", "serie", Forma::Texto255, &R::lct_serie}}};

MapaLinha::Linha chaveLinha(const QString& tabela, const R& r) {
    MapaLinha::Linha l(tabela);
    MapaLinha::acrescenta(l, kChaveNFCE, r);
    return l;
}

R registroDe(const TReg_ChaveNotaTipo& chave) {
    R r;
    r.lct_fg = chave.FG;
    r.lct_nota = chave.Nota;
    r.lct_tipo = chave.Tipo;
    r.lct_serie = chave.Serie;
    return r;
}

TReg_ChaveNotaTipo chaveDe(const TReg_NFCELCT& r) {
    return TReg_ChaveNotaTipo{r.lct_fg, r.lct_nota, r.lct_tipo, r.lct_serie};
}

bool mesmaChave(const TReg_NFCELCT& r, const TReg_ChaveNotaTipo& k) {
    return r.lct_fg == k.FG && r.lct_nota == k.Nota && r.lct_tipo == k.Tipo && r.lct_serie == k.Serie;
}

QString xmlArmazenado(const QString& xml) {
    return xml.startsWith(kMarcaXML) ? xml : kMarcaXML + Compacta_String(xml);
}

// Whether the stored record `lido` already holds the technical responsible and CSRT of `r`.
bool mesmaRespTecnicoCSRT(const TReg_NFCELCT& lido, const TReg_NFCELCT& r) {
    return lido.RespTecnico.Id == r.RespTecnico.Id && lido.CSRT.UF == r.CSRT.UF &&
           lido.CSRT.Id == r.CSRT.Id && lido.HashCSRT == r.HashCSRT;
}

// The stored XML as the server joins it from its pieces of at most 1024 characters (one value of
// the host library each), added to `l` as values: "concat(:xml0, :xml1, ...)". One statement
// carries them all, where a statement per piece cost a round trip each.
QString pedacosXML(MapaLinha::Linha& l, const QString& xml) {
    QStringList nomes;
    qsizetype i = 0;
    do {
        const QString nome = QStringLiteral("xml") + QString::number(nomes.size());
        l.longo(QStringLiteral("lct_xml"), nome, xml.mid(i, kPedacoXML));
        nomes << QLatin1Char(':') + nome;
        i += kPedacoXML;
    } while (i < xml.size());
    return QStringLiteral("concat(") + nomes.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString n(qint64 v) {
    return QString::number(v);
}

QString nomeCurto(const QString& nome) {
    return nome.left(kTamanhoNome);
}

// Strict, as every column of nfcelct; the XML is not here: it is written after the row, in pieces.
const MapaLinha::Tabela<R> kNFCELCT{
    "nfcelct",
    {{"lct_chave_nfe", "chave_nfe", Forma::Texto, &R::lct_chave_nfe},
     {"lct_recibo", "recibo", Forma::Texto, &R::lct_recibo},
     {"lct_protocolo_transmissao", "protocolo_transmissao", Forma::Texto, &R::lct_protocolo_transmissao},
     {"lct_protocolo_cancelamento", "protocolo_cancelamento", Forma::Texto, &R::lct_protocolo_cancelamento},
     {"lct_situacao", "comando", Forma::Inteiro, &R::lct_situacao},
     {"lct_last_status_cod", "last_status_cod", Forma::Inteiro, &R::lct_last_status_cod},
     {"lct_last_status", "last_status", Forma::Texto, &R::lct_last_status},
     {"lct_dt_processamento", "dt_processamento", Forma::Data, &R::lct_dt_processamento},
     {"lct_hr_processamento", "hr_processamento", Forma::Texto, &R::lct_hr_processamento},
     {"lct_terminal", "terminal", Forma::Texto, &R::lct_terminal},
     {"lct_usuario", "usuario", Forma::Texto, &R::lct_usuario},
     {"lct_justificativa_cancelamento", "justificativa", Forma::Texto, &R::lct_justificativa_cancelamento},
     {"lct_vlr_nota", "valor", Forma::Dec2, &R::lct_vlr_nota},
     {"lct_dt_emissao", "emissao", Forma::Data, &R::lct_dt_emissao},
     {"lct_dest_empresa", "dest_empresa", Forma::Inteiro, &R::lct_dest_empresa},
     {"lct_cod_dest_cliente", "dest_cliente", Forma::Inteiro, &R::lct_cod_dest_cliente},
     {"lct_cliente_nome", "cliente_nome", Forma::Texto, &R::lct_cliente_nome, nomeCurto},
     {"lct_cliente_cpf_cnpj", "cliente_cpf_cnpj", Forma::Texto, &R::lct_cliente_cpf_cnpj},
     {"lct_tipo_emissao", "tipo_emissao", Forma::Inteiro, &R::lct_tipo_emissao},
     {"lct_email_cliente", "lct_email_cliente", Forma::Texto, &R::lct_email_cliente},
     {"lct_impressao_email", "lct_impressao_email", Forma::Inteiro, &R::lct_impressao_email}}};

// The QR-code row; its layout version is kept apart: one that does not read is 3.10.
const MapaLinha::Tabela<R> kNFCELCT1{
    "nfcelct1",
    {{"lct_nfce_digest_value", "", Forma::Texto, &R::lct_nfce_digest_value},
     {"lct_nfce_chave_seguranca", "", Forma::Texto, &R::lct_nfce_chave_seguranca},
     {"lct_nfce_qrcode", "", Forma::Texto, &R::lct_nfce_qrcode}}};

// The stored XML, absent from a read that is about to replace it.
const MapaLinha::Tabela<R> kXMLNFCE{"nfcelct", {{"lct_xml", "", Forma::TextoLongo, &R::lct_xml}}};

// What the read joins to the record, only read: the contingency entry, the linked request and the
// CSRT hash; a missing row reads as empty and zero.
const MapaLinha::Tabela<R> kJuntasNFCE{
    "nfcelct",
    {{"lct_contingencia_dt_entrada", "", Forma::Data, &R::lct_contingencia_dt_entrada},
     {"lct_contingencia_hr_entrada", "", Forma::Texto255, &R::lct_contingencia_hr_entrada},
     {"lct_contingencia_justificativa", "", Forma::Texto255, &R::lct_contingencia_justificativa},
     {"req_numero", "", Forma::Inteiro, &R::req_numero, SeNaoNumero{0}},
     {"req_serie", "", Forma::Inteiro, &R::req_serie, SeNaoNumero{0}},
     {"req_status", "", Forma::Inteiro, &R::req_status, SeNaoNumero{0}},
     {"lct_nfce_hashcsrt", "", Forma::Texto255, &R::HashCSRT}}};

// The sale's time, joined from the sale header when asked.
const MapaLinha::Tabela<R> kHoraVendaNFCE{"estlct1v", {{"lct_hora", "", Forma::Texto255, &R::lct_hora}}};

// The row of `tabela` keyed by the note, each column marked changed where it differs from `antes`.
MapaLinha::Linha linhaNFCE(const MapaLinha::Tabela<R>& tabela, const R& r, const R& antes) {
    MapaLinha::Linha l = chaveLinha(tabela.nomeTexto, r);
    l.chave();
    MapaLinha::acrescentaMudancas(l, tabela, r, antes);
    return l;
}

MapaLinha::Linha linhaQRCode(const R& r, const R& antes) {
    MapaLinha::Linha l = linhaNFCE(kNFCELCT1, r, antes);
    l.decimal("lct_nfce_versao", "", r.lct_nfce_versao)
        .mudou(r.lct_nfce_versao.toString(2) != antes.lct_nfce_versao.toString(2));
    return l;
}

// nfcelct's columns but the XML, for a read that is about to replace it.
QString colunasSemXML() {
    static const QString colunas = MapaLinha::nomesColunas(kChaveNFCE, QStringLiteral("nfcelct.")) +
                                   QStringLiteral(", ") +
                                   MapaLinha::nomesColunas(kNFCELCT, QStringLiteral("nfcelct."));
    return colunas;
}

// The field of column `c` in `destino` as a read gives it back after `r` was written: a text
// through its cut and the code page of the table, an amount at the column's decimals.
void comoGravado(const MapaLinha::Coluna<R>& c, const R& r, R& destino) {
    std::visit(
        [&](auto campo) {
            using T = std::remove_cvref_t<decltype(r.*campo)>;
            if constexpr (std::is_same_v<T, QString>) {
                const QString v = c.ajuste ? c.ajuste(r.*campo) : r.*campo;
                destino.*campo = Win1252::representavel(v);
            } else if constexpr (std::is_same_v<T, Currency>) {
                const int casas = MapaLinha::detalhe::casasDe(c.forma);
                destino.*campo = Currency::fromDbText((r.*campo).toString(casas));
            } else {
                destino.*campo = r.*campo;
            }
        },
        c.campo);
}

// The XML a read gives back after `xml` was stored: a text given compressed is stored as it is.
QString xmlComoLido(const QString& xml) {
    return xml.startsWith(kMarcaXML) ? Descompacta_String(xml.mid(kMarcaXML.size()))
                                     : Win1252::representavel(xml);
}

// The technical responsible and the CSRT the record names; the code as stored, enciphered.
const MapaLinha::Tabela<TReg_RespTecnico> kRespTecnicoNFCE{
    "resptecnico",
    {{"lct_resptec_id", "", Forma::Inteiro, &TReg_RespTecnico::Id, SeNaoNumero{0}},
     {"rt_cnpj", "", Forma::Texto255, &TReg_RespTecnico::CNPJ},
     {"rt_contato", "", Forma::Texto255, &TReg_RespTecnico::Contato},
     {"rt_email", "", Forma::Texto255, &TReg_RespTecnico::Email},
     {"rt_telefone", "", Forma::Texto255, &TReg_RespTecnico::Telefone}}};

const MapaLinha::Tabela<TReg_CSRT> kCSRTNFCE{
    "csrtuf",
    {{"lct_csrt_uf", "", Forma::Texto255, &TReg_CSRT::UF},
     {"lct_csrt_id", "", Forma::Inteiro, &TReg_CSRT::Id, SeNaoNumero{0}},
     {"csrt_codigo", "", Forma::Texto255, &TReg_CSRT::Codigo}}};

// The joined rows' columns, in the order the record's read takes them (each found next to the one
// before); the names are the tables' own.
QString colunasJuntas() {
    static const QString colunas = MapaLinha::nomesColunas(kJuntasNFCE) + QStringLiteral(", ") +
                                   MapaLinha::nomesColunas(kRespTecnicoNFCE) + QStringLiteral(", ") +
                                   MapaLinha::nomesColunas(kCSRTNFCE);
    return colunas;
}

}  // namespace

// ---- reading -----------------------------------------------------------------------------------

void TClass_NFCe::Ligar_Chave(const TReg_ChaveNotaTipo& chave) const {
    MapaLinha::Valores v(Canal());
    v.inteiro(chave.FG);
    v.inteiro(chave.Nota);
    v.inteiro(chave.Tipo);
    v.texto(chave.Serie);
}

void TClass_NFCe::InfoNFe_Consultar(const TReg_ChaveNotaTipo& chave, bool comHoraVenda, QString& status) {
    Ler_Registro(chave, comHoraVenda, true, status);
}

void TClass_NFCe::Ler_Registro(const TReg_ChaveNotaTipo& chave, bool comHoraVenda, bool comXML,
                               QString& status) {
    status = Status::kErroDefault;
    comHoraVenda_ = comHoraVenda;
    linhaQRCodeLida_ = false;
    transacaoGravada_ = 0;
    Limpa_Registro_NFCELCT(registro_);
    Protege(QStringLiteral("InfoNFe_Consultar"), [&] {
        const int c = Canal();
        QString sql = QStringLiteral("select ") + (comXML ? QStringLiteral("nfcelct.*") : colunasSemXML()) +
                      QStringLiteral(", nfcelct1.*, ") + colunasJuntas();
        if (comHoraVenda) sql += QStringLiteral(", coalesce(v1.lct_hora, '') as lct_hora");
        sql += QStringLiteral(
            " from nfcelct left join nfcelct1 using (lct_fg, lct_tipo, lct_nota, lct_serie)"
            " left join nfcelct2 using (lct_fg, lct_tipo, lct_nota, lct_serie)"
            " left join nfcelct3 using (lct_fg, lct_tipo, lct_nota, lct_serie)"
            " left join requisicao_vinculo_estlct1v rve using (lct_fg, lct_tipo, lct_nota, lct_serie)"
            " left join resptecnico on resptecnico.rt_id = nfcelct3.lct_resptec_id"
            " left join csrtuf on csrtuf.csrt_uf = nfcelct3.lct_csrt_uf and csrtuf.csrt_id = "
            "nfcelct3.lct_csrt_id");
        if (comHoraVenda)
            sql += QStringLiteral(
                " left join estlct1v v1 on v1.lct_fg = nfcelct.lct_fg and v1.lct_nota = nfcelct.lct_nota and "
                "v1.lct_serie = nfcelct.lct_serie and v1.lct_tipo = nfcelct.lct_tipo");
        sql += QStringLiteral(
            " where nfcelct.lct_fg = :fg and nfcelct.lct_nota = :nota and nfcelct.lct_tipo = :tipo and "
            "nfcelct.lct_serie = :serie");
        Envia_SQL(sql);
        Ligar_Chave(chave);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        InfoNFCe_MoveSqlToRecord(registro_);
        // Its layout version is never null in a stored QR-code row: null means the row is missing.
        linhaQRCodeLida_ = !LC::Texto(c, "lct_nfce_versao").isEmpty();
        status.clear();
    });
}

void TClass_NFCe::InfoNFCe_MoveSqlToRecord(TReg_NFCELCT& r) {
    Protege(QStringLiteral("InfoNFCe_MoveSqlToRecord"), [&] {
        const int c = Canal();
        Limpa_Registro_NFCELCT(r);
        MapaLinha::le(c, kChaveNFCE, r, MapaLinha::Leitura::Estrita);
        MapaLinha::le(c, kNFCELCT, r, MapaLinha::Leitura::Estrita);
        MapaLinha::le(c, kNFCELCT1, r, MapaLinha::Leitura::Estrita);
        // A layout version that does not read is 3.10, which a column's integer default cannot say.
        r.lct_nfce_versao = Currency::fromDbText(LC::Texto(c, "lct_nfce_versao"), Currency::fromRaw(31000));
        MapaLinha::le(c, kXMLNFCE, r, MapaLinha::Leitura::Estrita);
        MapaLinha::le(c, kJuntasNFCE, r, MapaLinha::Leitura::Estrita);
        MapaLinha::le(c, kRespTecnicoNFCE, r.RespTecnico, MapaLinha::Leitura::Estrita);
        MapaLinha::le(c, kCSRTNFCE, r.CSRT, MapaLinha::Leitura::Estrita);
        if (comHoraVenda_) MapaLinha::le(c, kHoraVendaNFCE, r, MapaLinha::Leitura::Estrita);
        r.lct_contingencia_hr_entrada = std::move(r.lct_contingencia_hr_entrada).trimmed();
        r.lct_contingencia_justificativa = std::move(r.lct_contingencia_justificativa).trimmed();
        if (!r.CSRT.Codigo.isEmpty())
            r.CSRT.Codigo = Decifra_Segredo(r.CSRT.Codigo, kSementeCSRT, QStringLiteral("csrt_codigo"));
        if (r.lct_xml.startsWith(kMarcaXML)) r.lct_xml = Descompacta_String(r.lct_xml.mid(kMarcaXML.size()));
    });
}

// ---- writing -----------------------------------------------------------------------------------

void TClass_NFCe::InfoNFe_Gravar_Alterar(const TReg_NFCELCT& reg, QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("InfoNFe_Gravar_Alterar"), [&] {
        QString leitura;
        // The record this driver wrote in the transaction still open is what a read would give:
        // the rows it wrote stay locked until the commit, and a read inside the transaction sees
        // nothing other terminals committed after its first read (the server's repeatable read,
        // for the rows the write left alone). Otherwise the read tells insert from update and
        // finds the changed columns; a write that carries the XML replaces the stored one, so the
        // read need not bring it back and decompress it.
        if (Registro_Conhecido(chaveDe(reg))) {
            comHoraVenda_ = false;
        } else {
            const bool xmlNovo = !reg.lct_xml.isEmpty();
            Ler_Registro(chaveDe(reg), false, !xmlNovo, leitura);
        }
        transacaoGravada_ = 0;
        ++g_escritasNFCE;
        if (!leitura.isEmpty() && leitura != Status::kEof) {
            AddLogFile(QStringLiteral("Erro ao consultar NFE para gravar/atualizar. Nota:") + n(reg.lct_nota),
                       QStringLiteral("TClass_NFCe"), QString());
            status = leitura;
            return;
        }
        if (ParametrosHost::Ligado(ParametroHost::ReplicacaoControlada))
            SetReplic(ParametrosHost::FilialFisica(), 1);
        const QString xml = xmlArmazenado(reg.lct_xml);
        if (leitura == Status::kEof) {
            AddLogFile(QStringLiteral("Gravando nfCe") + n(reg.lct_nota), QStringLiteral("TClass_NFCe"),
                       QString());
            Inserir_NFCELCT(reg, xml);
        } else {
            AddLogFile(QStringLiteral("Atualizando nfCe") + n(reg.lct_nota), QStringLiteral("TClass_NFCe"),
                       QString());
            Alterar_NFCELCT(reg, xml);
        }
        if (leitura.isEmpty() && mesmaRespTecnicoCSRT(registro_, reg)) {
            Registro_Gravado(reg, false, false);
            status.clear();  // the row already holds them
        } else {
            InfoNFCe_RespTecnicoCSRT_Gravar(chaveDe(reg), reg.RespTecnico, reg.CSRT, reg.HashCSRT, status);
            if (!status.isEmpty()) return;
            Registro_Gravado(reg, leitura == Status::kEof, reg.RespTecnico.Id > 0 || reg.CSRT.Id > 0);
        }
        transacaoGravada_ = Host_TransacaoAberta();
        escritaGravada_ = g_escritasNFCE;
    });
}

bool TClass_NFCe::Registro_Conhecido(const TReg_ChaveNotaTipo& chave) const {
    return transacaoGravada_ != 0 && transacaoGravada_ == Host_TransacaoAberta() &&
           escritaGravada_ == g_escritasNFCE && mesmaChave(registro_, chave);
}

void TClass_NFCe::Registro_Gravado(const TReg_NFCELCT& reg, bool novo, bool respTecnico) {
    R& r = registro_;
    // After an insert the rows this record does not write (its contingency entry, the linked
    // request) wait for the next read, as they did when the read before the write was all it held.
    if (novo) {  // the read found nothing under the key
        r = R{};
        r.lct_fg = reg.lct_fg;
        r.lct_nota = reg.lct_nota;
        r.lct_tipo = reg.lct_tipo;
        r.lct_serie = reg.lct_serie;
    }
    for (const auto& c : kNFCELCT.colunas) comoGravado(c, reg, r);
    for (const auto& c : kNFCELCT1.colunas) comoGravado(c, reg, r);
    r.lct_nfce_versao = Currency::fromDbText(reg.lct_nfce_versao.toString(2));
    linhaQRCodeLida_ = true;
    // An update without an XML left the stored one as it was; the read brought it.
    if (novo || !reg.lct_xml.isEmpty()) r.lct_xml = xmlComoLido(reg.lct_xml);
    if (respTecnico) {
        r.RespTecnico = reg.RespTecnico;
        r.CSRT = reg.CSRT;
        r.HashCSRT = Win1252::representavel(reg.HashCSRT);
    }
}

void TClass_NFCe::Inserir_NFCELCT(const TReg_NFCELCT& r, const QString& xml) {
    const TReg_NFCELCT nada;
    // A stored text of one piece goes with the row: the same value, a round trip less.
    const bool umPedaco = xml.size() <= kPedacoXML;
    linhaNFCE(kNFCELCT, r, nada)
        .longo(QStringLiteral("lct_xml"), QStringLiteral("xml"), umPedaco ? xml : QString())
        .insere(Canal());
    linhaQRCode(r, nada).insere(Canal());
    if (!umPedaco) Gravar_XML(r, xml);
}

void TClass_NFCe::Alterar_NFCELCT(const TReg_NFCELCT& r, const QString& xml) {
    const TReg_NFCELCT& a = registro_;  // the stored record, just read
    // The columns that differ from it and the XML (when there is one) in one statement; none is
    // sent when nothing changed, as a statement with an empty set list would fail the whole write
    // (a cancellation after a regenerated XML changes nothing else).
    MapaLinha::Linha l = chaveLinha(QStringLiteral("nfcelct"), r);
    l.chave();
    for (const auto& c : kNFCELCT.colunas)
        if (!MapaLinha::mesmoValor(c, r, a)) MapaLinha::acrescenta(l, c, r);
    QString atribuicoes = l.atribuicoes([](const MapaLinha::ColunaLinha& c) { return !c.chave; });
    if (!r.lct_xml.isEmpty())
        atribuicoes += (atribuicoes.isEmpty() ? QString() : QStringLiteral(", ")) +
                       QStringLiteral("lct_xml = ") + pedacosXML(l, xml);
    if (!atribuicoes.isEmpty())
        l.atualiza(Canal(), std::as_const(atribuicoes));  // the given text, not a kept one
    // A record stored without its QR-code row gets one, so that what changed is not lost.
    if (!linhaQRCodeLida_) chaveLinha(QStringLiteral("nfcelct1"), r).insere(Canal(), true);
    linhaQRCode(r, a).atualizaMudadas(Canal());
}

void TClass_NFCe::Gravar_XML(const TReg_NFCELCT& r, const QString& xml) {
    MapaLinha::Linha l = chaveLinha(QStringLiteral("nfcelct"), r);
    l.chave();
    l.atualiza(Canal(), QStringLiteral("lct_xml = ") + pedacosXML(l, xml));
}

void TClass_NFCe::InfoNFCe_RespTecnicoCSRT_Gravar(const TReg_ChaveNotaTipo& chave,
                                                  const TReg_RespTecnico& resp, const TReg_CSRT& csrt,
                                                  const QString& hash, QString& status) {
    status = Status::kErroDefault;
    ++g_escritasNFCE;
    Protege(QStringLiteral("InfoNFCe_RespTecnicoCSRT_Gravar"), [&] {
        if (resp.Id > 0 || csrt.Id > 0)
            chaveLinha(QStringLiteral("nfcelct3"), registroDe(chave))
                .inteiro("lct_resptec_id", "", resp.Id)
                .texto("lct_csrt_uf", "", csrt.UF)
                .inteiro("lct_csrt_id", "", csrt.Id)
                .texto("lct_nfce_hashcsrt", "", hash)
                .insereOuAtualiza(Canal());
        status.clear();
    });
}

void TClass_NFCe::Get_Last_NFCe_Homologacao(int filial, TReg_ChaveNotaTipo& chave, QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("Get_Last_NFCe_Homologacao("), [&] {
        const int c = Canal();
        Envia_SQL(
            QStringLiteral("select lct_fg, lct_nota, lct_tipo, lct_serie from estlct1v where lct_fg = :fg "
                           "and lct_tipo in (16) "
                           "order by lct_fg, lct_dt_emissao desc, lct_nota desc limit 1"));
        MapaLinha::Valores(c).inteiro(filial);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        R lida;
        MapaLinha::le(c, kChaveNFCE, lida, MapaLinha::Leitura::Estrita);
        chave = chaveDe(lida);
        Envia_SQL(QStringLiteral("select lct_fg from nfcelct") + kCondicaoChave);
        Ligar_Chave(chave);
        Exec_SQL(c, EXEC_ABRIR);
        status = Exec_SQL(c, EXEC_EOF) ? Status::kEof : QString();
    });
}
