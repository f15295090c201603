#pragma once
// The S@T service stand-in: what the store's S@T service does with the command table satcmd. It
// answers each queued command (status 0) in the same row, the device's reply being six items
// joined by "|": session, return code, second code, message, SEFAZ code, SEFAZ message; the row is
// then marked answered (status 3). Operation 4 (is the device active) answers 8000; operation 5
// (the homologation sale of the note "branch|note|type|series|flag") issues the note's CF-e into
// its satlct row (key, number, XML, QR-code signature, situation 1) and answers 9000.
//
// Scenarios make the outside misbehave for the callers' tests: a reply only after some seconds, no
// reply ever, a code that is not the expected one, a sale refused, a SEFAZ message, a reply written
// with the wrong status.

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

struct ConfigServicoSAT {
    CenarioSAT Cenario = CenarioSAT::Normal;
    int AtrasoSegundos = 0;  // a command is answered this long after the service first saw it
    int IntervaloMs = 200;   // pause between two reads of the table
};

// The CF-e of a note as the device would issue it: a 44-digit key (state 35, model 59, check digit
// modulo 11), its number and its XML.
struct CFeEmitido {
    QString Chave;
    int Numero = 0;
    QString XML;
    QString AssinaturaQRCode;
};
CFeEmitido Emitir_CFe(int filial, int nota, int tipo, const QString& serie, const QString& valor,
                      const QString& data);
// Check digit modulo 11 of the first 43 digits of an access key.
int DigitoChave(const QString& chave43);

// The device's reply to a command of operation `operacao` with `dados`, under the scenario; `emitir`
// issues the note's CF-e (operation 5) and answers "" or why it could not.
QString Resposta(int sessao, int operacao, const QString& dados, CenarioSAT cenario, const QString& emitido);

}  // namespace mrqservices
