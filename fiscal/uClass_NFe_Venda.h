#pragma once
// The rules of a sale-side NF-e that need no database: payment rows to payment blocks (kind, card
// data, the cap at the note value), the one payment of a note without rows, agreement instalments
// to duplicates and bill, referenced documents by link, and the lot expiry limit. The builder
// (TClass_NFe::GerarNota of a sale note) reads the rows and sends what these give.

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "documents/TReg_VinculoLcto.h"
#include "fiscal/NFeRegistros.h"
#include "framework/Currency.h"

// One payment row of the note with its card transaction and payment technology.
struct TLinhaPagamentoVenda {
    std::int32_t FormaPgto = 0;  // estlct5v.lct_tipo_condicao: 1 cash, 2 cheque, 3 card
    Currency Valor;
    Currency Troco;
    QString CNPJOperadoraBandeira;
    QString CNPJOperadoraTransacao;
    std::int32_t OperacaoBandeira = 0;
    std::int32_t OperadoraBandeira = 0;
    std::int32_t TefVenda = 0;
    QString Autorizacao;
    std::int32_t Tecnologia = 0;  // 2 when the brand is a wallet of the payment technology
    QString TecnologiaOperacao;
    QString TecnologiaCNPJ;
    QString Descricao;
};

namespace NFeVenda {

// Ordinals of the payment kinds (Get_FormaPagamentoNFe gives their codes).
enum FormaPagamento : std::uint8_t {
    kDinheiro = 0,       // 01
    kCheque = 1,         // 02
    kCredito = 2,        // 03
    kDebito = 3,         // 04
    kCrediario = 4,      // 05
    kOutros = 9,         // 99
    kSemPagamento = 12,  // 90
    kPix = 14,           // 17
    kSaldo = 16,         // 19
};
constexpr std::uint8_t kBandeiraOutros = 4;  // 99

// The payment block of one row. `posDelivery`: every card payment goes as "POS DELIVERY";
// `marketplace`: the note names its marketplace payment (no row description then).
TReg_FormaPgto Montar_FormaPgto(const TLinhaPagamentoVenda& linha, bool posDelivery, bool marketplace,
                                const QString& descricaoPadrao, std::uint8_t indicador);
// The rows as they are sent: never beyond the note value; the row that crosses it goes with what
// is left and the rest are dropped.
std::vector<TReg_FormaPgto> Limitar_Pagamentos(const std::vector<TReg_FormaPgto>& linhas, Currency valorNota);
// The single payment of a note without payment rows.
TReg_FormaPgto Pagamento_SemLinhas(bool convenio, bool semPagamento, Currency valor, std::uint8_t indicador);

// Agreement instalments ("dd/mm/yyyy@value" lines) as duplicates "001", "002", ... and the bill
// "<nota>-<serie>" of their sum. False (nothing to send) when there are none or one is due before
// `hoje`; a line that cannot be read raises Exception.
bool Montar_CobrancaConvenio(const QStringList& parcelas, const QDate& hoje, std::int64_t nota,
                             const QString& serie, TReg_Cobranca& cobranca,
                             std::vector<TReg_Duplicata>& duplicatas);

// What a reference needs beyond the link: the branch's state code and CNPJ, and the number of the
// fiscal printer (sat false, by its serial) or of the S@T equipment (sat true, by the linked note)
// that issued a coupon: "" found, "<.EOF.>" none, else the failure.
struct TContextoReferencia {
    std::int32_t UFFilial = 0;
    QString CNPJFilial;
    std::function<QString(bool sat, const TReg_VinculoLcto& vinculo, QString& numero)> NumeroEquipamento;
};
// The referenced document of one link, by the first rule that applies: access key, fiscal-printer
// coupon, S@T coupon, model-2 note, model-1 note. "" or the message that stops the note.
QString Montar_Referencia(const TReg_VinculoLcto& vinculo, const TContextoReferencia& contexto,
                          TReg_DoctoFiscalRef& ref);

// One receivable title of a note: its due date and value.
struct TTituloNFeVenda {
    QDate Vencimento;
    Currency Valor;
};
// Who reads the receivable titles of a note's duplicate number, by due date (the receivables live
// above this folder): "" read, "<.EOF.>" none, else the failure. Without one a note has no titles.
using TLerTitulosNFe =
    std::function<QString(int filial, const QString& duplicata, std::vector<TTituloNFeVenda>& titulos)>;
TLerTitulosNFe& LerTitulos();

// False when a lot of the item's lot text expires after 31/12/2099.
bool Lotes_Validos(const QString& lotes);

}  // namespace NFeVenda
