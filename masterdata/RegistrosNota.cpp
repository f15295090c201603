/*
 * Maps each side's operation kinds to their stored type codes, display names, KV7 integration
 * codes and per-kind rules through constant tables indexed by the enum ordinal. Each table row
 * must sit at the position of its enum value. Reverse lookups scan the table linearly and take the
 * first match. Unknown values raise Exception with texts naming the posting class that offers the
 * map. The bool predicates answer false instead of raising.
 */
#include "masterdata/RegistrosNota.h"

#include "platform/host/Exception.h"

// ---- entry side ----

namespace {
namespace compra {

// Marks a purchase kind with no KV7 code, so get_NSUKV7_Operation raises for it.
constexpr int kSemKV7 = -1;

// Bit flags tested with &; kAmbas is 3, so both pendency predicates answer true for it.
enum Pendencia : std::uint8_t { kNenhuma = 0, kKV7 = 1, kContabil = 2, kAmbas = kKV7 | kContabil };

// Row i describes the TOperacaoCompra of ordinal i. The codes do not follow the ordinals: row 16
// holds 90 and row 17 holds 17, so no arithmetic replaces the table.
struct Operacao {
    int numTipo;
    const char* nome;
    bool serieMantida;
    int kv7;
    std::uint8_t pendencias;
};

// Indexed by the kind.
constexpr Operacao kOperacoes[] = {
    {1, "Compra", false, 26, kAmbas},
    {2, "Compra por Transf", false, 26, kAmbas},
    {3, "Ajuste Entrada", false, kSemKV7, kNenhuma},
    {4, "Perdas", true, 27, kNenhuma},
    {5, "Bonificação", false, 26, kAmbas},
    {6, "Dev Merc", true, 27, kNenhuma},
    {7, "Pre-Compra Mnl", false, kSemKV7, kNenhuma},
    {8, "Pre-Compra por Transf", false, kSemKV7, kNenhuma},
    {9, "Pre-Compra Tele-Proc", false, kSemKV7, kNenhuma},
    {10, "Pre-Compra Pedido Cpr", false, kSemKV7, kNenhuma},
    {11, "Dev Merc Mod 01", true, 27, kAmbas},
    {12, "Perdas Mod 01", true, 27, kAmbas},
    {13, "Outras Entradas", false, 26, kAmbas},
    {14, "Dev Merc NF-e", true, 27, kAmbas},
    {15, "Perdas NF-e", true, 27, kAmbas},
    {16, "Percas/Vcto (RICMS-SP)", false, 27, kAmbas},
    {90, "Pré-Pedido Ofertas", false, kSemKV7, kNenhuma},
    {17, "Pré Compra por Tranferência NF-e", false, kSemKV7, kNenhuma},
    {18, "Pré-Nota Bonificação", false, kSemKV7, kNenhuma},
    {19, "Pré-Nota Outras Entradas", false, kSemKV7, kNenhuma},
    {20, "Entrada de ICMS Mod 01", true, 26, kAmbas},
    {21, "Entrada de ICMS NF-e", true, 26, kAmbas},
    {22, "Ent. Bal. Confronto - M1", true, 26, kAmbas},
    {23, "Ent. Bal. Confronto - NFe", true, 26, kAmbas},
    {91, "Entrada Escrita Fiscal", false, 26, kNenhuma},
    {24, "Estorno de Devolução", true, 26, kKV7},
};
// 26 rows, so ordinals 0 to 25 are valid.
constexpr int kQtdeOperacoes = sizeof kOperacoes / sizeof kOperacoes[0];

// A value outside the table gives nullptr. The getters turn it into an exception; the predicates
// turn it into false.
const Operacao* operacao(TOperacaoCompra tipo) {
    const int n = static_cast<int>(tipo);
    return n >= 0 && n < kQtdeOperacoes ? &kOperacoes[n] : nullptr;
}

}  // namespace compra
}  // namespace

int TTiposNotaCompra::Get_NumTipo(TOperacaoCompra tipo) {
    const auto* o = compra::operacao(tipo);
    if (!o) throw Exception(QStringLiteral("Erro em TClass_Compra.Get_NumTipo Operação nao definida"));
    return o->numTipo;
}

TOperacaoCompra TTiposNotaCompra::Get_Operacao_ByNumTipo(int numTipo) {
    for (int i = 0; i < compra::kQtdeOperacoes; ++i)
        if (compra::kOperacoes[i].numTipo == numTipo) return static_cast<TOperacaoCompra>(i);
    throw Exception(QStringLiteral("Erro em TClass_Compra.Get_Operacao_ByNumTipo Tipo não definido"));
}

QString TTiposNotaCompra::Get_NomeTipo(TOperacaoCompra tipo) {
    const auto* o = compra::operacao(tipo);
    if (!o) throw Exception(QStringLiteral("Erro em TClass_Compra.Get_NomeTipo Operação nao definida"));
    return QString::fromUtf8(o->nome);
}

bool TTiposNotaCompra::isSerieMantida(TOperacaoCompra tipo) {
    const auto* o = compra::operacao(tipo);
    return o && o->serieMantida;
}

bool TTiposNotaCompra::isPendenciaKV7(TOperacaoCompra tipo) {
    const auto* o = compra::operacao(tipo);
    return o && (o->pendencias & compra::kKV7);
}

bool TTiposNotaCompra::isPendenciaContabil(TOperacaoCompra tipo) {
    const auto* o = compra::operacao(tipo);
    return o && (o->pendencias & compra::kContabil);
}

int get_NSUKV7_Operation(TOperacaoCompra tipo) {
    const auto* o = compra::operacao(tipo);
    // Both an out-of-range kind and a row holding kSemKV7 raise. For example, AjusteEntrada
    // raises, while Perdas answers 27.
    if (!o || o->kv7 == compra::kSemKV7)
        throw Exception(QStringLiteral("Erro em get_NSUKV7_Operation: Operação nao definida"));
    return o->kv7;
}

// ---- sale side ----

namespace {
namespace venda {

// Marks a missing type code and a missing KV7 code alike.
constexpr int kSemCodigo = -1;

// Row i describes the TOperacaoVenda of ordinal i.
struct Operacao {
    int numTipo;
    const char* nome;
    int kv7;
};

// Indexed by the ordinal.
constexpr Operacao kOperacoes[] = {
    {8, "Venda Formulário M1", 22},
    {5, "Cupom Fiscal", 35},
    {1, "Venda ao Consumidor (Modelo 02)", 22},
    {7, "Retorno Cliente", 22},
    {9, "Pré-Venda", kSemCodigo},
    {kSemCodigo, "Geral", kSemCodigo},
    {10, "Orçamento", kSemCodigo},
    {2, "Nota Convênio", 22},
    {6, "Retorno Cliente M1", 24},
    {13, "Venda ao Consumidor (Modelo 02)", 22},
    {4, "Venda NF-e", 22},
    {3, "Retorno Cliente NF-e", 24},
    {11, "Nota Convênio NF-e", 22},
    {12, "Homologação NF-e", kSemCodigo},
    {99, "Cancelamento de Serviço", kSemCodigo},
    {14, "Nota Fiscal Consumidor Eletrônica", 38},
    {16, "Homologação NFC-e", kSemCodigo},
    {15, "Cupom Fiscal Eletrônico (SAT)", 43},
    {17, "Homologação SAT", kSemCodigo},
    {18, "Nota Fiscal de Serviço Eletrônica", 34},
    {19, "NF Compl. de terceiros", kSemCodigo},
    {21, "NF Compl. emissão própria de saída", kSemCodigo},
    {20, "NF Compl. emissão própria de entrada", kSemCodigo},
    {22, "Requisição de Venda", kSemCodigo},
};
constexpr int kQtdeOperacoes = sizeof kOperacoes / sizeof kOperacoes[0];

// Indexed by the TOperVenda ordinal. For example, EstornoCancelamento (ordinal 4) stores 7.
constexpr int kNumOper[] = {0, 1, 5, 8, 7, 3};
constexpr int kQtdeOper = sizeof kNumOper / sizeof kNumOper[0];

const Operacao* operacao(TOperacaoVenda op) {
    const int n = static_cast<int>(op);
    return n >= 0 && n < kQtdeOperacoes ? &kOperacoes[n] : nullptr;
}

}  // namespace venda
}  // namespace

int TTiposNotaVenda::Get_NumTipo(TOperacaoVenda op) {
    const auto* o = venda::operacao(op);
    // Geral (ordinal 5) holds kSemCodigo, so asking for its code raises like an out-of-range
    // value.
    if (!o || o->numTipo == venda::kSemCodigo)
        throw Exception(QStringLiteral("Erro em TClass_Venda.Get_NumTipo Operação nao definida"));
    return o->numTipo;
}

TOperacaoVenda TTiposNotaVenda::Get_Operacao_ByNumTipo(int numTipo) {
    for (int i = 0; i < venda::kQtdeOperacoes; ++i)
        if (venda::kOperacoes[i].numTipo == numTipo && numTipo != venda::kSemCodigo)
            return static_cast<TOperacaoVenda>(i);
    throw Exception(QStringLiteral("Erro em TClass_Venda.Get_Operacao_ByNumTipo: Operação nao definida"));
}

QString TTiposNotaVenda::Get_NomeTipo(TOperacaoVenda op) {
    const auto* o = venda::operacao(op);
    if (!o) throw Exception(QStringLiteral("Erro em TClass_Venda.Get_NomeTipo Operação nao definida"));
    return QString::fromUtf8(o->nome);
}

int TTiposNotaVenda::Get_NumOper(TOperVenda oper) {
    const int n = static_cast<int>(oper);
    if (n < 0 || n >= venda::kQtdeOper)
        throw Exception(QStringLiteral("Erro em TClass_Venda.Get_NumOper Operação nao definida"));
    return venda::kNumOper[n];
}

TOperVenda TTiposNotaVenda::Get_Oper_ByNum(int numOper) {
    // The inverse of kNumOper. For example, 3 answers ordinal 5 and 7 answers ordinal 4.
    for (int i = 0; i < venda::kQtdeOper; ++i)
        if (venda::kNumOper[i] == numOper) return static_cast<TOperVenda>(i);
    throw Exception(QStringLiteral("Erro em TClass_Venda.Get_Oper_ByNum: Operação nao definida"));
}

int get_NSUKV7_Operation(TOperacaoVenda op) {
    const auto* o = venda::operacao(op);
    // For example, CupomFiscal answers 35 and NFCe 38, while PreVenda raises.
    if (!o || o->kv7 == venda::kSemCodigo)
        throw Exception(QStringLiteral("Erro em get_NSUKV7_Operation: Operação nao definida"));
    return o->kv7;
}

// ---- transfer side ----

namespace {
namespace transf {

// Sets both the size of kNomes and the valid range of ordinals and codes.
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

}  // namespace transf
}  // namespace

int TTiposNotaTransf::Get_NumTipo(TipoOperacaoTransf tipo) {
    const int n = static_cast<int>(tipo);
    if (n < 0 || n >= transf::kTiposTransf)
        throw Exception(QStringLiteral("Erro em Get_NumTipo: Operação não definida"));
    // The code is the ordinal plus one, so NFeAjusteSaida (ordinal 14) stores 15.
    return n + 1;
}

TipoOperacaoTransf TTiposNotaTransf::Get_Oper_ByTipo(int numTipo) {
    // Accepts 1 to 15 only; 0 and 16 raise.
    if (numTipo < 1 || numTipo > transf::kTiposTransf)
        throw Exception(QStringLiteral("Erro em Get_Oper_ByTipo: Tipo inválido"));
    return static_cast<TipoOperacaoTransf>(numTipo - 1);
}

QString TTiposNotaTransf::Get_NomeTipo(TipoOperacaoTransf tipo) {
    const int n = static_cast<int>(tipo);
    if (n < 0 || n >= transf::kTiposTransf)
        throw Exception(QStringLiteral("Erro em TClass_Transferencia.Get_NomeTipo Operação nao definida"));
    return QString::fromUtf8(transf::kNomes[n]);
}

// ---- complementary NF-e ----

int TTiposNotaNFeCompl::Get_NumTipo(std::uint8_t tipo) {
    // Widening to int sends byte values through the same range check, so 255 raises.
    return Get_NumTipo(static_cast<int>(tipo));
}

int TTiposNotaNFeCompl::Get_NumTipo(int tipo) {
    if (tipo < 0 || tipo > 2)
        throw Exception(QStringLiteral("Erro em TClass_NFeComplementar.Get_NumTipo Operação nao definida"));
    // Codes 0, 1 and 2 are kept as given.
    return tipo;
}

QString TTiposNotaNFeCompl::Get_TiposNota_Str() {
    // Built through Get_NumTipo so that the list follows the mapping above. It yields "1,2".
    return QString::number(Get_NumTipo(1)) + QLatin1Char(',') + QString::number(Get_NumTipo(2));
}
