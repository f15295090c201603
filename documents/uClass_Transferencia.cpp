/*
 * Builds the transfer-note keys and lists of type codes, and clears header and carrier records.
 * The constructor reads once whether the series takes part in the keys and whether the long
 * follow-up key is used. Get_SerieLida and Get_ChaveNota apply that series rule when reading and
 * when building keys. Init_RegistroCapa prepares a new header and Limpa_RegistroCapa prepares one
 * for reading, and both share limpaCapa.
 */
#include "documents/uClass_Transferencia.h"

#include "documents/ChaveNota.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/host/dk_cmyf.h"

TClass_Transferencia::TClass_Transferencia(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_Transferencia")) {
    // Both switches are read only here, so a change to the host parameters is seen only by objects
    // created afterwards.
    serieNaChave_ = ParametrosHost::SerieNaChave();
    chaveLongaFPC_ = ParametrosHost::Ligado(ParametroHost::ChaveLongaFPC);
    tipoAtual_ = 0;
}

TClass_Transferencia::~TClass_Transferencia() {
    // The item list loaded by Carregar_Lista_ItensNF is released with the object.
    Libera_Lista(itens_);
}

QString TClass_Transferencia::Get_TiposProprios_M1() {
    using T = TipoOperacaoTransf;
    // Each kind is turned into its stored type code by Get_NumTipo before the codes are joined.
    return ChaveNota::JuntaCodigos<TipoOperacaoTransf>(
        &Get_NumTipo,
        {T::TransferenciaMod01, T::OutrasSaidasMod01, T::FidelidadeMod01, T::TransferenciaICMSMod01});
}

QString TClass_Transferencia::Get_TiposProprios_NFe() {
    using T = TipoOperacaoTransf;
    return ChaveNota::JuntaCodigos<TipoOperacaoTransf>(
        &Get_NumTipo, {T::TransferenciaNFe, T::OutrasSaidasNFe, T::FidelidadeNFe, T::TransferenciaICMSNFe,
                       T::NFeAjusteEntrada, T::NFeAjusteSaida});
}

QString TClass_Transferencia::Get_ChaveNota(const TReg_ChaveTransf& chave) {
    const QString metodo = QStringLiteral("TClass_Transferencia.Get_ChaveNota");
    QString texto;
    // 17 is the longest key: branch 4, type 2 and number 8, plus a 3-character series.
    texto.reserve(17);
    ChaveNota::AcrescentaNumero(texto, chave.FG, 4, metodo, QStringLiteral("filial"));
    ChaveNota::AcrescentaNumero(texto, Get_NumTipo(chave.Tipo), 2, metodo, QStringLiteral("tipo"));
    ChaveNota::AcrescentaNumero(texto, chave.Nota, 8, metodo, QStringLiteral("nota"));
    // An empty series and the no-series marker "--" are both left out, so headers read without the
    // series switch, which get "--" from Get_SerieLida, produce a 14-character key.
    if (!chave.Serie.isEmpty() && chave.Serie != QLatin1String("--"))
        texto += ChaveNota::Texto(chave.Serie, 3, metodo, QStringLiteral("série"));
    return texto;
}

QString TClass_Transferencia::Get_SerieLida(const QString& coluna) const {
    return serieNaChave_ ? coluna : QStringLiteral("--");
}

QString TClass_Transferencia::Get_TributacaoLida(const QString& coluna) {
    // Only the exact text "0" is mapped; an empty or any other code passes through unchanged.
    return coluna == QLatin1String("0") ? QStringLiteral("11") : coluna;
}

bool TClass_Transferencia::Get_FlagLido(const QString& coluna) {
    return StringToBool(coluna);
}

namespace {
// What both header initialisers clear.
void limpaCapa(TReg_ESTLCT1t& capa) {
    capa.FG = 0;
    capa.Nota = 0;
    // "--" is the no-series marker that Get_ChaveNota leaves out of the key.
    capa.Serie = QStringLiteral("--");
    capa.Vendedor = 0;
    capa.Empresa.clear();
    capa.Cliente.clear();
    capa.DataEmissao = QDateTime();
    capa.NaturezaOperacao = 0;
    capa.ValorNota = Currency();
    capa.CMV = Currency();
    capa.Usuario.clear();
    capa.Hora.clear();
    capa.Grupo = 0;
    capa.Conta = 0;
    capa.Solicitante.clear();
    capa.TD = 0;
    capa.FGOrigem = 0;
    capa.DataCancelamento.clear();
    capa.Cancelada = false;
}
}  // namespace

void TClass_Transferencia::Init_RegistroCapa(TReg_ESTLCT1t& capa) {
    // The kind, the tax substitution, the ICMS arrays and the not-taxed, exempt and suspended
    // amounts keep what the record held.
    limpaCapa(capa);
    capa.ValorFrete = Currency();
    // A new header starts with freight type 5.
    capa.TipoFrete = 5;
}

void TClass_Transferencia::Limpa_RegistroCapa(TReg_ESTLCT1t& capa) {
    // Before a row is read into it; the freight fields are always read.
    limpaCapa(capa);
    capa.Tipo = TipoOperacaoTransf::Transferencia;
    // Only the first five of the seven ICMS slots are cleared, the ones matching lct_*_icm1..5.
    // Slots 5 and 6 keep what they held.
    for (int i = 0; i < 5; ++i) {
        capa.BaseICMS[i] = Currency();
        capa.ValorICMS[i] = Currency();
        capa.PercICMS[i] = Currency();
    }
}

void TClass_Transferencia::Init_Registros_TRANSPLCT(TReg_TRANSPLCT& transp, TReg_TRANSPLCT1& carga) {
    // Default construction gives freight type 5, type UsoInterno and Tipo2 15.
    transp = TReg_TRANSPLCT{};
    carga = TReg_TRANSPLCT1{};
}
