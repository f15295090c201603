/*
 * Reads the PAF-ECF versions of the logged branch's scfinfo row over one fixed channel and keeps
 * each in a function-local static. Get_VersaoER decodes the stored amount into a requirements
 * code, and Get_VersaoPAF falls back to "2.0". Esquece_Versoes clears both, so the next call asks
 * the database again. At static initialization the file hands TClass_NFe a lambda that fetches the
 * PAF version on demand.
 */
#include "consumer_fiscal/uClass_PAF_ECF.h"

#include "fiscal/uClass_NFe.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {

constexpr int kCanal = 5;

std::uint8_t& versaoER() {
    static std::uint8_t v = 0;
    return v;
}

QString& versaoPAF() {
    static QString v;
    return v;
}

// Opens the one column of the logged branch's scfinfo row; true when the row exists.
bool abreInfoFilial(const QString& coluna) {
    Envia_SQL(QStringLiteral("select %1 from scfinfo where inf_fg=:fg").arg(coluna));
    MapaLinha::Valores(kCanal).inteiro(ParametrosHost::FilialLogada());
    Exec_SQL(kCanal, EXEC_ABRIR);
    return !Exec_SQL(kCanal, EXEC_EOF);
}

}  // namespace

std::uint8_t TClass_PAF_ECF::Decode_VersaoER(Currency versao) {
    // With four decimals, raw 20500 is 2.05, which gives 2.
    if (versao == Currency::fromRaw(20500)) return 2;
    if (versao == Currency::fromRaw(20600)) return 3;
    return 1;
}

std::uint8_t TClass_PAF_ECF::Get_VersaoER() {
    // Decode_VersaoER never returns 0, so any read row stays cached, and only a missing row or
    // connection leads to another query.
    if (versaoER() != 0) return versaoER();
    if (!isZarivovdoBancoDados()) return 0;
    const QString coluna = QStringLiteral("inf_er_paf_ecf");
    versaoER() = abreInfoFilial(coluna) ? Decode_VersaoER(LeituraCampos::MoedaBranda(kCanal, coluna)) : 0;
    return versaoER();
}

void TClass_PAF_ECF::Get_VersaoPAF(QString& versao) {
    if (!versaoPAF().isEmpty()) {
        versao = versaoPAF();
        return;
    }
    versao = QStringLiteral("2.0");
    if (!isZarivovdoBancoDados()) return;
    const QString coluna = QStringLiteral("INF_VERSAO_PAF");
    if (abreInfoFilial(coluna)) versao = LeituraCampos::Texto(kCanal, coluna);
    // Caching happens even when the row is missing, so "2.0" stays; an empty column text is asked
    // for again.
    versaoPAF() = versao;
}

void TClass_PAF_ECF::Esquece_Versoes() {
    versaoER() = 0;
    versaoPAF().clear();
}

namespace {
// The NF-e builders name the program version of these records.
[[maybe_unused]] const bool g_VersaoProgramaNFe = (TClass_NFe::Set_VersaoPrograma([] {
                                                       QString versao;
                                                       TClass_PAF_ECF::Get_VersaoPAF(versao);
                                                       return versao;
                                                   }),
                                                   true);
}  // namespace
