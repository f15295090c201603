#pragma once
// The home-delivery record and the rules of its page that need no window: the confirmation rules,
// the negotiated hour, the postal-code step, the key filter of the code and telephone edits and
// the list of delivery branches.

#include <QDate>
#include <QString>
#include <cstdint>

#include "framework/Currency.h"
#include "framework/TReg_DadosTeleEntrega.h"

namespace TeleEntrega {

// What the confirmation compares the record with.
struct Contexto {
    std::int32_t cidadeLida = 0;  // code of the city last found (0: none)
    std::int32_t bairroLido = 0;  // the neighbourhood last found, with its city (0: none)
    std::int32_t cidadeDoBairroLido = 0;
    QDate dataServidor;    // server date read when the dialog opened
    QString textoFilial;   // the branch field's text, as typed
    QString listaFiliais;  // host parameter of the branch list, one branch per line
};

// A failed rule: the message and the control that takes the focus ("" when passed).
struct Falha {
    QString status;
    QString campo;
};

// The confirmation rules in their order; the first failing one answers.
Falha Valida_Regras(const TReg_DadosTeleEntrega& reg, const Contexto& contexto);

// The branch is one of the list (code in the first three characters of each line, trimmed).
bool FilialNaLista(std::int32_t filial, const QString& lista);

// The hour field's text with its mask, "  :  " (or ":" when trimmed) meaning none.
bool HoraVazia(const QString& texto);
// Hours up to 24, minutes up to 60 and a real time of the day ("24:00" is none).
bool HoraValida(const QString& texto);

// What Enter on the postal code does with its text.
enum class PassoCEP {
    Vazio,      // nothing typed: on to the street
    Invalido,   // not 8 digits: refused with kMsgCEPInvalido
    Repetido,   // the code queried last with street and number filled: on to the complement
    Consultar,  // query the 8 digits
};
PassoCEP Passo_CEP(const QString& texto, const QString& ultimoConsultado, bool enderecoPreenchido);
inline const QString kMsgCEPInvalido = QStringLiteral("Se informar o CEP o número deverá ser de 8 dígitos.");

// Filter of a typed character that is neither a digit nor backspace: code edits take digits only;
// telephone edits also "(", ")" and "-", each once. Other edits take everything.
enum class Filtro { Livre, SoDigitos, Telefone };
bool TeclaAceita(Filtro filtro, const QString& texto, QChar c);

}  // namespace TeleEntrega
