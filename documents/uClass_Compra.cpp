/*
 * Builds, parses and compares purchase-note keys, maps freight modality codes and asks a central
 * server whether a note can be locked. A key is either an '@'-joined list of branch, type number,
 * note, supplier and series, or a fixed-width string of 4, 2, 8 and 6 digits followed by a 2- or
 * 3-character series. Decode_ChaveNota reads both shapes. When writing, the series width follows
 * the host parameter SerieTresCaracteres. The constructor clears the header record, sets the
 * default fraction and creates a TClass_Filial on channel 3.
 */
#include "documents/uClass_Compra.h"

#include <QStringList>

#include "documents/ChaveNota.h"
#include "documents/PedidoCentral.h"
#include "framework/ConversaoEstrita.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Texto.h"
#include "masterdata/uClass_Filial.h"
#include "platform/host/dk_cmyf.h"

namespace {
// Read on every call, so a change to the host parameter applies at once.
bool serieLonga() {
    return ParametrosHost::Ligado(ParametroHost::SerieTresCaracteres);
}

// Converte_InteiroEstrito yields a 64-bit value; anything outside int32 range, such as
// "99999999999", throws here.
std::int32_t inteiro32(QStringView texto) {
    const std::int64_t v = Converte_InteiroEstrito(texto);
    if (v < INT32_MIN || v > INT32_MAX)
        throw Exception(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto.toString()));
    return static_cast<std::int32_t>(v);
}
}  // namespace

TClass_Compra::TClass_Compra(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_Compra")), filial_(std::make_unique<TClass_Filial>(3)) {
    Init_RegistroCapa(capa_);
    Init_ESTFRACAOLCT(fracaoPadrao_);
}

TClass_Compra::~TClass_Compra() = default;

QString TClass_Compra::Get_TiposEmissaoPropria_M1() {
    using T = TOperacaoCompra;
    return ChaveNota::JuntaCodigos<TOperacaoCompra>(&Get_NumTipo,
                                                    {T::DevMercMod01, T::PerdasMod01, T::EntBalConfrontoM1});
}

QString TClass_Compra::Get_TiposEmissaoPropria_NFe() {
    using T = TOperacaoCompra;
    return ChaveNota::JuntaCodigos<TOperacaoCompra>(
        &Get_NumTipo, {T::DevMercNFe, T::PerdasNFe, T::EntBalConfrontoNFe, T::EstornoDevolucao});
}

// The free form joins the raw values, e.g. FG 12, note 345, supplier 67, series "1" gives
// "12@<type number>@345@67@1". The fixed form uses widths 4, 2, 8, 6 and then 2 or 3. These match
// the offsets Decode_ChaveNota reads.
QString TClass_Compra::Get_ChaveNota(const TReg_ChaveCompra& chave, bool fixo) {
    if (!fixo)
        return QStringList{QString::number(chave.FG), QString::number(Get_NumTipo(chave.Tipo)),
                           QString::number(chave.Nota), QString::number(chave.Fornecedor), chave.Serie}
            .join(QLatin1Char('@'));
    const QString metodo = QStringLiteral("TClass_Compra.Get_ChaveNota");
    return ChaveNota::Numero(chave.FG, 4, metodo, QStringLiteral("filial")) +
           ChaveNota::Numero(Get_NumTipo(chave.Tipo), 2, metodo, QStringLiteral("tipo")) +
           ChaveNota::Numero(chave.Nota, 8, metodo, QStringLiteral("nota")) +
           ChaveNota::Numero(chave.Fornecedor, 6, metodo, QStringLiteral("fornecedor")) +
           ChaveNota::Texto(chave.Serie, serieLonga() ? 3 : 2, metodo, QStringLiteral("série"));
}

// Text with no '@' is taken as fixed width: FG at 0–3, type at 4–5, note at 6–13, supplier at
// 14–19, series from 20. A key longer than 22 characters takes a 3-character series and any other
// key takes 2. The width comes from the length, not the host parameter, so keys of either width
// read back.
TReg_ChaveCompra TClass_Compra::Decode_ChaveNota(const QString& texto) {
    TReg_ChaveCompra r;
    if (!texto.contains(QLatin1Char('@'))) {
        const QStringView t(texto);
        r.FG = inteiro32(t.mid(0, 4));
        r.Tipo = Get_Operacao_ByNumTipo(inteiro32(t.mid(4, 2)));
        r.Nota = inteiro32(t.mid(6, 8));
        r.Fornecedor = inteiro32(t.mid(14, 6));
        r.Serie = texto.mid(20, texto.size() > 22 ? 3 : 2).trimmed();
        return r;
    }
    const QStringList p = texto.split(QLatin1Char('@'));
    // Parts past the end of the split become empty strings, so a key without a series gets an
    // empty Serie.
    auto item = [&p](int i) { return i < p.size() ? p[i] : QString(); };
    r.FG = inteiro32(item(0));
    r.Tipo = Get_Operacao_ByNumTipo(inteiro32(item(1)));
    r.Nota = inteiro32(item(2));
    r.Fornecedor = inteiro32(item(3));
    r.Serie = item(4).trimmed();
    return r;
}

// The series is kept as trimmed for types isSerieMantida accepts. It is also kept when the raw
// series exceeds 2 characters and three-character series are on. Otherwise it is zero-padded on
// the left and cut to 2: "1"→"01", and "123"→"12" with the parameter off.
QString TClass_Compra::Formata_Serie(TOperacaoCompra tipo, const QString& serie) {
    const QString aparada = Trim_NaoImprimiveis(serie);
    if (isSerieMantida(tipo)) return aparada;
    if (serie.size() > 2 && serieLonga()) return aparada;
    return Trim_NaoImprimiveis(aparada.rightJustified(2, u'0').left(2));
}

// All five fields must match; the series is compared exactly, with case and spaces counting.
bool TClass_Compra::Compara_ChaveNota(const TReg_ChaveCompra& a, const TReg_ChaveCompra& b) {
    return a.FG == b.FG && a.Nota == b.Nota && a.Fornecedor == b.Fornecedor && a.Tipo == b.Tipo &&
           a.Serie == b.Serie;
}

// Negative codes or codes past SemFrete are coded as SemFrete.
int TClass_Compra::Get_ModalidadeFrete(int tipoFrete) {
    const bool valida = tipoFrete >= 0 && tipoFrete <= static_cast<int>(TModalidadeFrete::SemFrete);
    return Codifica_ModalidadeFrete(valida ? static_cast<TModalidadeFrete>(tipoFrete)
                                           : TModalidadeFrete::SemFrete);
}

int TClass_Compra::Get_ModalidadeFrete_ByCodigo(int codigo) {
    return static_cast<int>(Decodifica_ModalidadeFrete(codigo));
}

// Folds 3 into 0 and 4 into 1, keeps 2, and returns 9 for any other value.
int TClass_Compra::Get_ModalidadeFrete_SemProprio(int tipoFrete) {
    switch (tipoFrete) {
        case 0:
        case 3:
            return 0;
        case 1:
        case 4:
            return 1;
        case 2:
            return 2;
        default:
            return 9;
    }
}

void TClass_Compra::Init_RegistroCapa(TReg_ESTLCT1c& capa) {
    capa = TReg_ESTLCT1c{};
}

// A fresh fraction has series "01" and fraction type 3.
void TClass_Compra::Init_ESTFRACAOLCT(TReg_ESTFRACAOLCT& fracao) {
    fracao = TReg_ESTFRACAOLCT{};
    fracao.Chave.Serie = QStringLiteral("01");
    fracao.TipoFracao = 3;
}

void TClass_Compra::Get_Lista_Itens_Nota(int n, TReg_ESTLCT2c& item, QString& status) const {
    // status holds the error default until the copy ends. An out-of-range n throws here, unlike
    // Get_InfoTributo, which reports EOF.
    status = Status::kErroDefault;
    if (n < 0 || n >= Get_QtdeItensNF())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(n));
    item = itens_[static_cast<size_t>(n)];
    status.clear();
}

void TClass_Compra::Get_InfoTributo(int n, TReg_ESTLCT3c& tributo, QString& status) const {
    // An out-of-range index leaves tributo untouched.
    if (n < 0 || n >= Get_QtdeInfoTributo()) {
        status = Status::kEof;
        return;
    }
    tributo = tributos_[static_cast<size_t>(n)];
    status.clear();
}

int TClass_Compra::Get_IdConexao() {
    return Protege(QStringLiteral("Get_IdConexao"), [this] {
        const QString id = Executa_SQL_Retorna(
            Canal(), QStringLiteral("select connection_id() as id_conexao"), QStringLiteral("id_conexao"));
        // With no row the result is "<EOF>", which gives 0; toInt also gives 0 for non-numeric
        // text.
        return id == QLatin1String("<EOF>") ? 0 : id.toInt();
    });
}

QString TClass_Compra::GetTravaNota_byWEB(const TReg_ChaveCompra& chave) {
    return Protege(QStringLiteral("GetTravaNota_byWEB"), [&]() -> QString {
        using C = TOperacaoCompra;
        // Only these eight entry types are checked with the server; every other type returns ""
        // without a request.
        switch (chave.Tipo) {
            case C::Compra:
            case C::CompraPorTransf:
            case C::Bonificacao:
            case C::PreCompraMnl:
            case C::PreCompraTeleProc:
            case C::OutrasEntradas:
            case C::PreNotaBonificacao:
            case C::PreNotaOutrasEntradas:
                break;
            default:
                return QString();
        }
        // parametro3 carries this session's connection id, so Get_IdConexao runs its own query
        // before the request is sent.
        const PedidoCentral::Campos campos = {
            {QStringLiteral("idfgfisica"), QString::number(ParametrosHost::FilialFisica())},
            {QStringLiteral("idfglogada"), QString::number(ParametrosHost::FilialLogada())},
            {QStringLiteral("idoperacao"), QString::number(20)},
            {QStringLiteral("parametro1"), QString::number(chave.Nota)},
            {QStringLiteral("parametro2"), chave.Serie},
            {QStringLiteral("parametro3"), QString::number(Get_IdConexao())},
            {QStringLiteral("idcodfornecedor"), QString::number(chave.Fornecedor)},
            {QStringLiteral("idusuariologado"), ParametrosHost::UsuarioLogado()},
            {QStringLiteral("idtiponota"), QString::number(Get_NumTipo(chave.Tipo))},
        };
        const QString resposta = PedidoCentral::Enviar(campos, QStringLiteral("GetTravaNota_byWEB"));
        // The NF_EXIST message is built by the lambda only when Interpreta calls it; the note
        // number is passed along with NF_LOCK.
        return PedidoCentral::Interpreta(
            resposta, "NF_OK", "NF_EXIST",
            [&] {
                return QStringLiteral(
                           "Registro ja localizado no servidor central(WEB). Filial "
                           "%1 nota %2 serie %3 fornecedor %4")
                    .arg(chave.FG)
                    .arg(chave.Nota)
                    .arg(chave.Serie)
                    .arg(chave.Fornecedor);
            },
            "NF_LOCK", chave.Nota);
    });
}
