#include "documents/uClass_Transferencia.h"

#include "documents/ChaveNota.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/host/dk_cmyf.h"

namespace {
constexpr int kTiposTransf = 15;

const char* const kNomes[kTiposTransf] = {
    "Transferência",
    "Transferência Mod 01",
    "Ajuste Saída",
    "Fidelidade",
    "Uso Interno",
    "Outras Saídas",
    "Outras Saídas Mod 01",
    "Fidelidade Mod 01",
    "Transferência NF-e",
    "Outras Saídas NF-e",
    "Fidelidade NF-e",
    "Transferência ICMS Mod 01",
    "Transferência ICMS NF-e",
    "NF-e de Ajuste - Entrada",
    "NF-e de Ajuste - Saída",
};

}  // namespace

TClass_Transferencia::TClass_Transferencia(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_Transferencia")) {
    serieNaChave_ = ParametrosHost::SerieNaChave();
    chaveLongaFPC_ = ParametrosHost::Ligado(ParametroHost::ChaveLongaFPC);
    tipoAtual_ = 0;
}

TClass_Transferencia::~TClass_Transferencia() {
    Libera_Lista(itens_);
}

int TClass_Transferencia::Get_NumTipo(TipoOperacaoTransf tipo) {
    const int n = static_cast<int>(tipo);
    if (n < 0 || n >= kTiposTransf)
        throw Exception(QStringLiteral("Erro em Get_NumTipo: Operação não definida"));
    return n + 1;
}

TipoOperacaoTransf TClass_Transferencia::Get_Oper_ByTipo(int numTipo) {
    if (numTipo < 1 || numTipo > kTiposTransf)
        throw Exception(QStringLiteral("Erro em Get_Oper_ByTipo: Tipo inválido"));
    return static_cast<TipoOperacaoTransf>(numTipo - 1);
}

QString TClass_Transferencia::Get_NomeTipo(TipoOperacaoTransf tipo) {
    const int n = static_cast<int>(tipo);
    if (n < 0 || n >= kTiposTransf)
        throw Exception(QStringLiteral("Erro em TClass_Transferencia.Get_NomeTipo Operação nao definida"));
    return QString::fromUtf8(kNomes[n]);
}

QString TClass_Transferencia::Get_TiposProprios_M1() {
    using T = TipoOperacaoTransf;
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
    QString texto = ChaveNota::Numero(chave.FG, 4, metodo, QStringLiteral("filial")) +
                    ChaveNota::Numero(Get_NumTipo(chave.Tipo), 2, metodo, QStringLiteral("tipo")) +
                    ChaveNota::Numero(chave.Nota, 8, metodo, QStringLiteral("nota"));
    if (!chave.Serie.isEmpty() && chave.Serie != QLatin1String("--"))
        texto += ChaveNota::Texto(chave.Serie, 3, metodo, QStringLiteral("série"));
    return texto;
}

QString TClass_Transferencia::Get_SerieLida(const QString& coluna) const {
    return serieNaChave_ ? coluna : QStringLiteral("--");
}

QString TClass_Transferencia::Get_TributacaoLida(const QString& coluna) {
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
    capa.TipoFrete = 5;
}

void TClass_Transferencia::Limpa_RegistroCapa(TReg_ESTLCT1t& capa) {
    // Before a row is read into it; the freight fields are always read.
    limpaCapa(capa);
    capa.Tipo = TipoOperacaoTransf::Transferencia;
    for (int i = 0; i < 5; ++i) {
        capa.BaseICMS[i] = Currency();
        capa.ValorICMS[i] = Currency();
        capa.PercICMS[i] = Currency();
    }
}

void TClass_Transferencia::Init_Registros_TRANSPLCT(TReg_TRANSPLCT& transp, TReg_TRANSPLCT1& carga) {
    transp = TReg_TRANSPLCT{};
    carga = TReg_TRANSPLCT1{};
}
