#pragma once
// The S@T service stand-in: what the store's S@T service does with the command table satcmd. It
// answers each queued command (status 0) in the same row, the device's reply being six items
// joined by "|": session, return code, second code, message, SEFAZ code, SEFAZ message; the row is
// then marked answered (status 3). Operation 4 (is the device active) answers 8000; operation 5
// (the homologation sale of the note "branch|note|type|series|flag") reads that note's sale from
// the database (header, items with their taxes, payments, the branch as taxpayer), sends it to the
// device as its sale XML, stores both XMLs and the issued CF-e into the note's satlct row (key,
// number, QR-code signature, situation 1) and answers 9000.
//
// Scenarios make the outside misbehave for the callers' tests: a reply only after some seconds, no
// reply ever, a code that is not the expected one, a sale refused, a SEFAZ message, a reply written
// with the wrong status.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace mrqservices {

enum class CenarioSAT {
    Normal,
    Nunca,          // no command is ever answered
    CodigoErrado,   // operation 4 answers 8098: the device is blocked
    VendaRecusada,  // operation 5 answers 9099: the sale is refused, nothing issued
    SEFAZ,          // operation 5 issues and answers 9000 with a SEFAZ code and message
    StatusErrado,   // the reply is written with status 2 (not "answered")
};

// Scenario by its name on the command line ("normal", "nunca", "codigo-errado", "venda-recusada",
// "sefaz", "status-errado"); false for an unknown name.
bool CenarioSAT_PorNome(const QString& nome, CenarioSAT& cenario);

// The device's codes for a sale: issued, or not issued and why.
inline constexpr int kCodigoEmitido = 9000;
inline constexpr int kCodigoNaoEmitido = 9098;

struct ConfigServicoSAT {
    CenarioSAT Cenario = CenarioSAT::Normal;
    int AtrasoSegundos = 0;  // a command is answered this long after the service first saw it
    int IntervaloMs = 200;   // pause between two reads of the table
};

// One item of a sale as the application sends it to the device. Amounts are decimal texts with a
// "." (quantity up to 4 decimals, values 2, rates in percent).
struct ItemVendaSAT {
    QString Codigo, EAN, Descricao, NCM, Unidade;
    int CFOP = 0;
    QString Quantidade, ValorUnitario, Desconto;
    int Origem = 0;
    QString CSTICMS, AliquotaICMS;  // CST of two digits
    QString CSTPIS, AliquotaPIS, CSTCOFINS, AliquotaCOFINS;
};

struct PagamentoSAT {
    QString Meio;  // cMP: "01" cash, "02" cheque, "03" credit card, "04" debit card, "05" store credit
    QString Valor;
};

// The sale the application hands to the device (the "dados de venda" of a CF-e): who sells, who
// buys, what and how it was paid; the device numbers, dates, totals and signs it.
struct VendaSAT {
    QString CNPJSoftwareHouse, AssinaturaAC;
    int NumeroCaixa = 0;
    QString CNPJEmitente, IEEmitente, IMEmitente;
    QString DocumentoDestinatario, NomeDestinatario;
    QList<ItemVendaSAT> Itens;
    QList<PagamentoSAT> Pagamentos;
};

// The sale as the XML the device receives.
QString XML_DadosVenda(const VendaSAT& venda);

// The taxpayer the device was activated for (the issuer it writes into every coupon) and the
// device's serial number.
struct EquipamentoSAT {
    int Serie = 0;
    QString CNPJ, Nome, Fantasia, Logradouro, Numero, Complemento, Bairro, Municipio, CEP, IE, IM;
    int RegimeTributario = 3;
};

// The CF-e of a note as the device issues it: a 44-digit key (state 35, model 59, check digit
// modulo 11), its number and its XML.
struct CFeEmitido {
    QString Chave;
    int Numero = 0;
    QString XML;
    QString AssinaturaQRCode;
};
// Issues the coupon of the sale XML at `quando` under `numero`: the issuer from the device's
// activation, every item with its value and taxes, the totals and the change. "" or why the device
// refuses the sale (unreadable, no items, another taxpayer's CNPJ, payments short of the total).
QString Emitir_CFe(const QString& xmlVenda, const EquipamentoSAT& equipamento, const QDateTime& quando,
                   int numero, CFeEmitido& cfe);
// Check digit modulo 11 of the first 43 digits of an access key.
int DigitoChave(const QString& chave43);
// The means of payment (cMP) of a payment condition by its name.
QString MeioPagamento_PorNome(const QString& nome);

// The device's reply to a command of operation `operacao` with `dados`, under the scenario;
// `emitido` is "" when the note's CF-e was issued (operation 5), else why it could not be.
QString Resposta(int sessao, int operacao, const QString& dados, CenarioSAT cenario, const QString& emitido);

}  // namespace mrqservices
