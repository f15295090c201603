// Payment, billing, reference and lot rules of the sale-side NF-e.

#include "fiscal/uClass_NFe_Venda.h"
#include "framework/DateUtil.h"
#include "framework/UtilDLL_Texto.h"
#include "masterdata/RegistrosNota.h"
#include "platform/host/Exception.h"
#include "products/uClass_Lote.h"

namespace NFeVenda {

namespace {

// Compares the trimmed, upper-cased operation text, accented or not, so "credito " and "Crédito"
// both give kCredito. When the text matches nothing, Tecnologia 2 gives kOutros. Otherwise
// OperacaoBandeira 0 or 3 gives debit and any other value gives credit.
std::uint8_t formaDoCartao(const TLinhaPagamentoVenda& l) {
    const QString op = l.TecnologiaOperacao.trimmed().toUpper();
    if (op == QStringLiteral("CREDITO") || op == QStringLiteral("CRÉDITO")) return kCredito;
    if (op == QStringLiteral("DEBITO") || op == QStringLiteral("DÉBITO")) return kDebito;
    if (op == QStringLiteral("PIX")) return kPix;
    if (op == QStringLiteral("SALDO")) return kSaldo;
    if (l.Tecnologia == 2) return kOutros;
    return l.OperacaoBandeira == 0 || l.OperacaoBandeira == 3 ? kDebito : kCredito;
}

// CNPJ, brand and authorisation of a credit or debit payment; without a CNPJ or an authorisation
// the brand is "other" and neither is sent.
void dadosDoCartao(const TLinhaPagamentoVenda& l, TReg_FormaPgto& p) {
    // Falls back in order from the technology CNPJ to the transaction operator's, then to the
    // brand operator's. A value is skipped only when it is blank once trimmed, but the untrimmed
    // text is the one kept.
    QString cnpj = l.TecnologiaCNPJ;
    if (cnpj.trimmed().isEmpty()) cnpj = l.CNPJOperadoraTransacao;
    if (cnpj.trimmed().isEmpty()) cnpj = l.CNPJOperadoraBandeira;
    // Set before the early return, so the integration type goes out even when the CNPJ and
    // authorisation do not: 1 for a TEF sale, 2 otherwise.
    p.Tipo_Integracao = l.TefVenda > 0 ? 1 : 2;
    p.Cartao_Bandeira = kBandeiraOutros;
    if (cnpj.trimmed().isEmpty() || l.Autorizacao.trimmed().isEmpty()) return;
    p.Cartao_CNPJ = cnpj;
    p.Cartao_Autorizacao = l.Autorizacao;
    // The brand code is copied only when it is 0 to 2 and the line has no operation text;
    // otherwise it stays "other".
    if (l.OperadoraBandeira >= 0 && l.OperadoraBandeira < 3 && l.TecnologiaOperacao.trimmed().isEmpty())
        p.Cartao_Bandeira = static_cast<std::uint8_t>(l.OperadoraBandeira);
}

}  // namespace

// FormaPgto 1 maps to crediário and 2 to cheque. 3 is a card payment, or "other" with the text POS
// DELIVERY when posDelivery is set. Any other code is cash.
TReg_FormaPgto Montar_FormaPgto(const TLinhaPagamentoVenda& l, bool posDelivery, bool marketplace,
                                const QString& descricaoPadrao, std::uint8_t indicador) {
    TReg_FormaPgto p;
    Limpa_Registro_FormaPgto(p);
    switch (l.FormaPgto) {
        case 1:
            p.FormaPagamento = kCrediario;
            break;
        case 2:
            p.FormaPagamento = kCheque;
            break;
        case 3:
            if (posDelivery) {
                p.FormaPagamento = kOutros;
                p.DescricaoPagamento = QStringLiteral("POS DELIVERY");
            } else {
                p.FormaPagamento = formaDoCartao(l);
            }
            break;
        default:
            p.FormaPagamento = kDinheiro;
            break;
    }
    p.ValorPagamento = l.Valor;
    p.ValorTroco = l.Troco;
    p.IndicadorPagamento = indicador;
    // Only outside a marketplace, and only when the switch set no text, is the line's description
    // used, or else the default. For example, with a default of "VALE", a cash line with no
    // description ends as kOutros through the next line.
    if (!marketplace && p.DescricaoPagamento.isEmpty())
        p.DescricaoPagamento = !l.Descricao.trimmed().isEmpty() ? l.Descricao : descricaoPadrao;
    // Any non-blank description overrides the chosen form. This covers POS DELIVERY too, so those
    // payments stay "other".
    if (!p.DescricaoPagamento.trimmed().isEmpty()) p.FormaPagamento = kOutros;
    // Checked after that override, so card data is filled only for lines still credit or debit.
    if (p.FormaPagamento == kCredito || p.FormaPagamento == kDebito) dadosDoCartao(l, p);
    return p;
}

std::vector<TReg_FormaPgto> Limitar_Pagamentos(const std::vector<TReg_FormaPgto>& linhas,
                                               Currency valorNota) {
    std::vector<TReg_FormaPgto> r;
    Currency resta = valorNota;
    for (const TReg_FormaPgto& p : linhas) {
        if (resta - p.ValorPagamento >= Currency()) {
            r.push_back(p);
            resta = resta - p.ValorPagamento;
            continue;
        }
        // A remainder of zero adds no trimmed line; the loop just stops.
        if (resta > Currency()) {
            r.push_back(p);
            r.back().ValorPagamento = resta;
        }
        break;
    }
    return r;
}

// semPagamento wins over convenio and sends a zero value. Convenio sends crediário with the
// indicator forced to 1. Otherwise the payment is cash for the whole value.
TReg_FormaPgto Pagamento_SemLinhas(bool convenio, bool semPagamento, Currency valor, std::uint8_t indicador) {
    TReg_FormaPgto p;
    Limpa_Registro_FormaPgto(p);
    p.IndicadorPagamento = indicador;
    p.ValorPagamento = valor;
    if (semPagamento) {
        p.FormaPagamento = kSemPagamento;
        p.ValorPagamento = Currency();
    } else if (convenio) {
        p.FormaPagamento = kCrediario;
        p.IndicadorPagamento = 1;
    } else {
        p.FormaPagamento = kDinheiro;
    }
    return p;
}

// Each instalment must read "date@value"; anything else, including a third "@", throws with the
// instalment's text. The bill number is "note-series", so note 123 and series "1" give "123-1".
// Both the original and the net amount are the sum of the instalments.
bool Montar_CobrancaConvenio(const QStringList& parcelas, const QDate& hoje, std::int64_t nota,
                             const QString& serie, TReg_Cobranca& cobranca,
                             std::vector<TReg_Duplicata>& duplicatas) {
    Limpa_Registro_Cobranca(cobranca);
    duplicatas.clear();
    Currency soma;
    for (int i = 0; i < parcelas.size(); ++i) {
        const QStringList partes = parcelas.at(i).split(QLatin1Char('@'));
        const QDate vencimento = partes.size() == 2 ? DateUtil::dataDeTexto(partes.at(0)) : QDate();
        const auto valor = partes.size() == 2 ? Currency::parse(partes.at(1).trimmed()) : std::nullopt;
        if (!vencimento.isValid() || !valor)
            throw Exception(QStringLiteral("Parcela do convênio ilegível: ") + parcelas.at(i));
        // A bill with an instalment already past due is refused by SEFAZ: the note goes without one.
        if (vencimento < hoje) {
            // The list is emptied and the bill is left as cleared at the start, so a false result
            // never leaves partial instalments.
            duplicatas.clear();
            return false;
        }
        TReg_Duplicata d;
        Limpa_Registro_Duplicata(d);
        d.Informar = true;
        // Numbered from 1 and padded to three digits, so the first is "001". rightJustified does
        // not truncate, so the thousandth is "1000".
        d.NumeroDuplicata = QString::number(i + 1).rightJustified(3, QLatin1Char('0'));
        d.DataVencimento = vencimento;
        d.ValorDuplicata = *valor;
        duplicatas.push_back(d);
        soma = soma + *valor;
    }
    // An empty instalment list also returns false, leaving no bill.
    if (duplicatas.empty()) return false;
    cobranca.Informar = true;
    cobranca.NumeroFatura = QString::number(nota) + QLatin1Char('-') + serie;
    cobranca.ValorOriginal = cobranca.ValorLiquido = soma;
    cobranca.ValorDesconto = Currency();
    return true;
}

// Tried in order: an NF-e key when present, then an ECF or SAT coupon with a COO and a series,
// then a note of model 1 or 2 from the branch. The result is empty on success, or else the error
// text.
QString Montar_Referencia(const TReg_VinculoLcto& v, const TContextoReferencia& c, TReg_DoctoFiscalRef& ref) {
    Limpa_Registro_DoctoFiscalRef(ref);
    if (!v.VincChaveNFe.trimmed().isEmpty()) {
        ref.ChaveNFe = v.VincChaveNFe.trimmed();
        return QString();
    }
    const TOperacaoVenda tipo = TTiposNotaVenda::Get_Operacao_ByNumTipo(v.VincTipo);
    const bool ecf = tipo == TOperacaoVenda::CupomFiscal;
    const bool sat = tipo == TOperacaoVenda::SAT;
    if (v.COO > 0 && (ecf || sat) && !v.SerieECF.trimmed().isEmpty()) {
        const QString onde =
            sat ? QStringLiteral("do equipamento S@T série ") : QStringLiteral("da impressora fiscal série ");
        QString numero;
        // Without a callback, the "<.EOF.>" answer makes the reference report that no
        // configuration was found.
        const QString st =
            c.NumeroEquipamento ? c.NumeroEquipamento(sat, v, numero) : QStringLiteral("<.EOF.>");
        if (st == QStringLiteral("<.EOF.>"))
            return QStringLiteral("Não foi encontrado registro de configuração ") + onde + v.SerieECF;
        if (!st.isEmpty())
            return QStringLiteral("Erro ao buscar registro de configuração ") + onde + v.SerieECF +
                   QStringLiteral(": ") + st;
        ref.Modelo2 = 3;
        ref.NumeroECF = numero;
        ref.COO = QString::number(v.COO);
        return QString();
    }
    ref.UF = c.UFFilial;
    ref.DataEmissao = v.VincDataEmissao.date();
    ref.CNPJCPF = Apenas_Numeros(c.CNPJFilial);
    // Model 2 is chosen only when the base operation is 0 and the positive type equals the
    // VendaConsumidorMod02 type number.
    const bool modelo2 = v.VincBaseOperacao == 0 && v.VincTipo > 0 &&
                         v.VincTipo == TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::VendaConsumidorMod02);
    ref.Modelo = modelo2 ? 2 : 1;
    bool ok = false;
    // The series must be a plain number: " 1 " reads as 1, while "A" or an empty series falls back
    // to 0.
    ref.Serie = v.VincSerie.trimmed().toInt(&ok);
    if (!ok) ref.Serie = 0;
    ref.NF = v.VincNota;
    return QString();
}

// Function-local static, built on the first call and shared by every caller afterwards; C++11
// makes that first construction thread-safe.
TLerTitulosNFe& LerTitulos() {
    static TLerTitulosNFe ler;
    return ler;
}

// Returns false as soon as any lot's expiry date is after 31/12/2099. The other fields each lot is
// parsed into are not checked.
bool Lotes_Validos(const QString& lotes) {
    const QDate limite(2099, 12, 31);
    for (int i = 0; i < TClass_Lote::Get_QtdeLotesString(lotes); ++i) {
        QString lote, registro;
        QDate fabricacao, validade;
        std::int32_t quantidade = 0;
        TClass_Lote::Get_LoteString(lotes, i, lote, fabricacao, validade, quantidade, registro);
        if (validade > limite) return false;
    }
    return true;
}

}  // namespace NFeVenda
