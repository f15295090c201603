/*
 * Keeps the working list of lots for one item line and applies every entry and save rule to it,
 * raising message boxes and yes/no questions directly from here. The dialog passes each typed row
 * through ValidaDatas, then VerificaValidade_NewLote for the expiry, then AddLoteToForm, which
 * either replaces a lot already listed under the same name or appends a new one. Soma and
 * TextoDiferenca compare the list with param_.Quantidade. Validate_Desdobramento turns the list
 * into the numbered output on save, and only once Salvar is set. hoje_ starts as the date of
 * DataReferencia, and the product and product-type lookups share the lazily created produto_ and
 * tipo_ objects.
 */
#include "products/RegrasFormLote.h"

#include <algorithm>
#include <cmath>

#include "framework/ParametrosHost.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/uClass_Base.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Produto.h"
#include "products/uClass_TipoProduto.h"

namespace {

// Icon codes passed to Mensagem: the warning icon for the near-expiry notice, the error icon for
// refusals.
constexpr int kIconeAviso = 0;
constexpr int kIconeErro = 2;
const QString kAbortado = QStringLiteral("Processo completamente abortado");
// The lot name ValidaDatas refuses as the default lot; the comparison is exact, so the same
// letters in lower case pass.
const QString kLotePadrao = QStringLiteral("AABBCC");
// Takes two arguments, and every caller here fills the second with an empty string.
const QString kDezAnos =
    QStringLiteral("A data de vencimento informada %1 é inferior a data atual %2 menos 10 anos");

// Lets a masked date field with no digits typed count as not given.
bool temDigito(const QString& s) {
    for (QChar c : s)
        if (c.isDigit()) return true;
    return false;
}

// Only an 'S' answer from Pergunta counts as yes; any other answer is no.
bool perguntaSim(const QString& texto, const QString& titulo, bool padraoSim) {
    return Pergunta(texto, titulo, padraoSim) == 'S';
}

}  // namespace

RegrasFormLote::RegrasFormLote(const TReg_Param_FormLote& param, bool verificaValidade)
    : param_(param), verifica_(verificaValidade), hoje_(param.DataReferencia.date()) {}

RegrasFormLote::~RegrasFormLote() = default;

// Prepends day 01 so a month/year text parses as a full date; text that forms no valid date, such
// as month 13, gives a null QDate, which callers test with isValid.
QDate RegrasFormLote::PrimeiroDoMes(const QString& mesAno) {
    return QDate::fromString(QStringLiteral("01/") + mesAno, QStringLiteral("dd/MM/yyyy"));
}

// A null date gives an empty string rather than text.
QString RegrasFormLote::MesAno(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("MM/yyyy")) : QString();
}

bool RegrasFormLote::SomenteEdicao() const {
    return param_.Programa == QLatin1String("--MRQ446EDITAR") ||
           param_.Programa == QLatin1String("--MRQ448EDITAR");
}

// True only when IncrementaAoEscolher is set and the program is one of the three listed.
bool RegrasFormLote::Incrementa() const {
    const QString& p = param_.Programa;
    return param_.IncrementaAoEscolher &&
           (p == QLatin1String("WYN431") || p == QLatin1String("WYN700") || p == QLatin1String("TOV535"));
}

// Accepts only ASCII letters, digits, space and slash. Each offending character is listed in
// order, repeats included, so "A-B." yields the list "-,.". An empty lot passes here, which is why
// AddLoteToForm refuses a blank lot before calling this.
QString RegrasFormLote::Valida_Lote(const QString& lote) {
    QStringList invalidos;
    for (QChar c : lote) {
        const ushort u = c.unicode();
        const bool ok = c == u' ' || c == u'/' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') ||
                        (u >= 'a' && u <= 'z');
        if (!ok) invalidos << QString(c);
    }
    if (invalidos.isEmpty()) return QString();
    return QStringLiteral("O caracter \" ") + invalidos.join(u',') +
           QStringLiteral(" \" não é válido para o nome do lote.");
}

QString RegrasFormLote::RegMS(const QString& lote) {
    // Created on first use and shared with get_QtdeMesesVcto, so either method may be the one that
    // builds it.
    if (!produto_) produto_ = std::make_unique<TClass_Produto>(1);
    QString registro;
    // Looked up by branch, product code and lot; registro starts empty, so nothing written by the
    // call means an empty result.
    produto_->GetRegMS_ByProdutoLote(ParametrosHost::FilialLogada(), param_.CodProduto.toInt(), lote,
                                     registro);
    return registro;
}

void RegrasFormLote::AddLoteToForm(const QString& lote, std::int32_t quantidade, QString regMS,
                                   QString& status, bool permiteZero, bool novaLista, const QDate& vencimento,
                                   const QDate& fabricacao) {
    // Clearing happens before any check, so a refused entry still leaves the list empty.
    if (novaLista) lotes_.clear();
    if (lote.trimmed().isEmpty()) {
        status = QStringLiteral("Informe o número do lote");
        return;
    }
    status = Valida_Lote(lote);
    if (!status.isEmpty()) return;
    // Zero needs permiteZero and a negative needs PermiteNegativo; a positive quantity always
    // passes this check.
    if ((quantidade == 0 && !permiteZero) || (quantidade < 0 && !param_.PermiteNegativo)) {
        status = QStringLiteral("Informe uma quantidade válida");
        return;
    }
    // A registration already in the field is kept; the lookup runs only when one is required and
    // the field is blank.
    if (param_.ExigeRegMS && regMS.trimmed().isEmpty()) regMS = RegMS(lote);
    const TReg_Item_FormLote item{lote, fabricacao, vencimento, quantidade, regMS};
    // A lot listed under exactly the same name is overwritten in place and keeps its position, so
    // lot names stay unique in the list.
    for (TReg_Item_FormLote& existente : lotes_) {
        if (existente.Lote == lote) {
            existente = item;
            status.clear();
            return;
        }
    }
    lotes_.push_back(item);
    status.clear();
}

// Indices out of range are ignored.
void RegrasFormLote::Remover(int indice) {
    if (indice >= 0 && indice < static_cast<int>(lotes_.size())) lotes_.erase(lotes_.begin() + indice);
}

std::int32_t RegrasFormLote::Soma() const {
    std::int32_t soma = 0;
    for (const TReg_Item_FormLote& l : lotes_) soma += l.Quantidade;
    return soma;
}

// Example: with Quantidade 10, lots of 4 and 8 sum to 12 and give "Sobrando 2"; lots of 4 and 3
// give "Falta 3".
QString RegrasFormLote::TextoDiferenca() const {
    const std::int32_t soma = Soma();
    if (soma > param_.Quantidade)
        return QStringLiteral("Sobrando ") + QString::number(soma - param_.Quantidade);
    if (soma < param_.Quantidade) return QStringLiteral("Falta ") + QString::number(param_.Quantidade - soma);
    return QStringLiteral("OK");
}

ResultadoEntrada RegrasFormLote::ValidaDatas(const QString& lote, const QString& fabricacao,
                                             const QString& vencimento, QDate& dtFabricacao,
                                             QDate& dtVencimento) const {
    // Reset first so a skipped manufacture date comes back null, which the later comparison and
    // the stored item read as not given.
    dtFabricacao = QDate();
    // Only text containing a digit counts as a manufacture date; otherwise the user must confirm
    // going on without one, with no as the default.
    if (temDigito(fabricacao)) {
        dtFabricacao = PrimeiroDoMes(fabricacao);
        if (!dtFabricacao.isValid())
            return {QStringLiteral("Data de fabricação está inválida."), CampoFormLote::Fabricacao};
        // A future date is refused in its own message box, so kNoMsg tells the caller to show
        // nothing more.
        if (dtFabricacao > hoje_) {
            Mensagem(0, QStringLiteral("A data de fabricação informada é superior a data atual."), kIconeErro,
                     0);
            return {Status::kNoMsg, CampoFormLote::Fabricacao};
        }
    } else if (!perguntaSim(QStringLiteral("Não foi informada a data de fabricação para o lote: ") + lote +
                                "." +
                                QStringLiteral(" A data de fabricação é importante para a correta emissão da "
                                               "NF-e/NFC-e.") +
                                "\n" + QStringLiteral("Deseja continuar sem informar a data de fabricação?"),
                            QStringLiteral("Data Fabricação"), false)) {
        return {Status::kNoMsg, CampoFormLote::Fabricacao};
    }
    dtVencimento = PrimeiroDoMes(vencimento);
    if (!dtVencimento.isValid())
        return {QStringLiteral("Data de vencimento está inválida."), CampoFormLote::Vencimento};
    // Distance in whole years of 365.25 days, truncated: 3652 days gives 9 and passes, 3653 gives
    // 10 and is refused, whether ahead or behind.
    const qint64 dias = hoje_.daysTo(dtVencimento);
    if (static_cast<qint64>(std::abs(dias) / 365.25) >= 10) {
        // A date too far ahead is refused in a message box; one too far back returns the ten-year
        // text for the caller to show.
        if (dias > 0) {
            Mensagem(0,
                     QStringLiteral("Não é possível cadastrar lotes de produtos com vencimento superior a 10 "
                                    "anos a partir do ano atual."),
                     kIconeErro, 0);
            return {Status::kNoMsg, CampoFormLote::Vencimento};
        }
        return {kDezAnos.arg(QStringLiteral("01/") + vencimento, QString()), CampoFormLote::Vencimento};
    }
    // Checked only after both dates are known to be valid and within range.
    if (dtFabricacao.isValid() && dtFabricacao > dtVencimento)
        return {QStringLiteral("Atenção! A data de fabricação esta maior que a data de vencimento."),
                CampoFormLote::Fabricacao};
    // Checked last, so the default lot is reported only once the dates pass.
    if (lote == kLotePadrao)
        return {QStringLiteral("O Lote AABBCC está definido no Quorvel como LOTE PADRÃO, sendo assim, para "
                               "continuar o processo corretamente será exigido um lote VÁLIDO"),
                CampoFormLote::Lote};
    return {};
}

int RegrasFormLote::DiasNoMes(const QDate& data) {
    return data.daysInMonth();
}

int RegrasFormLote::get_QtdeMesesVcto() {
    // The setting is read once per object; later calls return the stored value, even when it is
    // the default.
    if (mesesLidos_) return param_.MesesAviso;
    mesesLidos_ = true;
    // The default of 6 months stays if either lookup below fails.
    param_.MesesAviso = 6;
    if (!produto_) produto_ = std::make_unique<TClass_Produto>(1);
    if (!tipo_) tipo_ = std::make_unique<TClass_TipoProduto>(2);
    const int filial = ParametrosHost::FilialLogada();
    QString status;
    // The product record gives its product type, whose record holds the number of months to warn
    // before expiry.
    produto_->Consultar(param_.CodProduto, false, filial, status);
    if (!status.isEmpty()) return param_.MesesAviso;
    TReg_ESTCAD cad;
    produto_->Get_Reg_ESTCAD(cad);
    tipo_->Consultar(filial, cad.TipoProduto, status, false);
    if (!status.isEmpty()) return param_.MesesAviso;
    TReg_ESTTDP tdp;
    tipo_->Get_Registro(tdp);
    param_.MesesAviso = tdp.AvisarVctoMesesEntrada;
    return param_.MesesAviso;
}

bool RegrasFormLote::VencimentoLote_MenorQue_SeisMeses(const QDate& vencimento, int& meses) {
    // Months left are counted to the last day of the expiry month in 30.4375-day months,
    // truncated; 75 days gives 2.
    const QDate fimDoMes(vencimento.year(), vencimento.month(), DiasNoMes(vencimento));
    meses = static_cast<int>(hoje_.daysTo(fimDoMes) / 30.4375);
    // The result compares the expiry as given, not the end of its month, with today plus the
    // product type's months.
    return vencimento < hoje_.addMonths(get_QtdeMesesVcto());
}

QString RegrasFormLote::VerificaValidade_NewLote(const QDate& vencimento) {
    // Compared as a month index (year*12+month), so an expiry in the current month is not yet
    // overdue.
    const bool vencido = vencimento.year() * 12 + vencimento.month() < hoje_.year() * 12 + hoje_.month();
    // In the validation-only program, a lot that expired more than 3650 days before DataReferencia
    // gets the ten-year text even when verifica_ is off.
    if (vencido && SomenteValidacao() && vencimento.addDays(3650) < param_.DataReferencia.date())
        return kDezAnos.arg(vencimento.toString(QStringLiteral("dd/MM/yyyy")), QString());
    int meses = 0;
    // The near-expiry check, and with it the product-type queries, runs only for lots that are not
    // already overdue.
    const bool proximo = !vencido && VencimentoLote_MenorQue_SeisMeses(vencimento, meses);
    if (!verifica_ || !(vencido || proximo)) return QString();
    // Validation-only mode returns one fixed text without asking anything.
    if (SomenteValidacao())
        return QStringLiteral(
            "Existem Produtos com um vencimento menor que o aceito pela parametrização do Tipo "
            "de Produto ou estão vencidos");
    // For an overdue lot the user is asked whether to continue, with yes as the default; declining
    // returns kNoMsg so nothing more is shown.
    if (vencido) {
        return perguntaSim(
                   QStringLiteral("O vencimento (mês/ano) informado para o lote é inferior a data atual. "
                                  "Deseja Continuar?"),
                   QStringLiteral("Atenção"), true)
                   ? QString()
                   : Status::kNoMsg;
    }
    QString quando;
    // meses from VencimentoLote_MenorQue_SeisMeses picks the wording: 0 or less means this month,
    // 1 the next month, anything more states the count.
    if (meses <= 0)
        quando = QStringLiteral("irá ocorrer neste mês");
    else if (meses == 1)
        quando = QStringLiteral("irá ocorrer no próximo mês");
    else
        quando =
            QStringLiteral("irá ocorrer nos próximos ") + QString::number(meses) + QStringLiteral(" meses");
    // The near-expiry notice only warns; the lot is still accepted, so an empty string follows.
    Mensagem(0,
             QStringLiteral("Vencimento (mês/ano) informado para o lote ") + quando +
                 QStringLiteral(". Verifique!"),
             kIconeAviso, 0);
    return QString();
}

bool RegrasFormLote::DeletaLotesZerados() {
    // Removes at most one lot per call and returns at once, because erase invalidates the
    // iterator; callers loop until it returns false.
    for (auto it = lotes_.begin(); it != lotes_.end(); ++it) {
        if (it->Quantidade == 0) {
            lotes_.erase(it);
            return true;
        }
    }
    return false;
}

void RegrasFormLote::Validate_Desdobramento(std::vector<TReg_Lote_FormLote>& lista, QString& status,
                                            const TReg_Item_FormLote& linha) {
    // The output is cleared first, so each early refusal below leaves it empty.
    lista.clear();
    // Salvar must be set before saving; otherwise the whole process is reported as aborted.
    if (!Salvar) {
        status = kAbortado;
        return;
    }
    // A filled entry row that was never added is taken in when the list is empty, with a zero
    // quantity refused; its status is ignored, so a rejected row just leaves the list empty.
    if (lotes_.empty() && !linha.Lote.isEmpty() && linha.Vencimento.isValid() && linha.Quantidade != 0 &&
        Valida_Lote(linha.Lote).isEmpty()) {
        QString ignorado;
        AddLoteToForm(linha.Lote, linha.Quantidade, linha.RegMS, ignorado, false, false, linha.Vencimento,
                      linha.Fabricacao);
    }
    if (param_.Programa == QLatin1String("TOV535")) {
        // Zero-quantity lots are dropped only for this program; if that empties a list that had
        // lots, the removal of all of them must be confirmed.
        const bool haviaLotes = !lotes_.empty();
        while (DeletaLotesZerados()) {
        }
        if (haviaLotes && lotes_.empty() &&
            !perguntaSim(QStringLiteral("Confirma a remoção de todos os Lotes?"), QStringLiteral("Salvar"),
                         true)) {
            status = kAbortado;
            return;
        }
    }
    std::int32_t soma = 0;
    for (const TReg_Item_FormLote& l : lotes_) {
        // Posicao is the zero-based order in the output, which follows the working list.
        lista.push_back({static_cast<std::int32_t>(lista.size()), l.Lote, l.Fabricacao, l.Vencimento,
                         l.Quantidade, l.RegMS});
        soma += l.Quantidade;
    }
    // Quantidade -1 skips the total check; a mismatch sets the status but leaves the output
    // filled.
    status = (param_.Quantidade != -1 && param_.Quantidade != soma)
                 ? QStringLiteral("Quantidade informada não confere")
                 : QString();
}
