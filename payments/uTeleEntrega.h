#pragma once
// The home-delivery record and the rules of its page that need no window: the confirmation rules,
// the negotiated hour, the postal-code step, the key filter of the code and telephone edits and
// the list of delivery branches.

#include <QDate>
#include <QString>
#include <cstdint>

#include "framework/Currency.h"

struct TReg_DadosTeleEntrega {
    std::int32_t PosicaoX = 0;  // screen x of the dialog's bottom-right corner
    std::int32_t PosicaoY = 0;
    QString CodConvenio;  // agreement code of the customer, as digits
    QString CodCliente;   // customer code, as digits
    std::uint8_t ForcarEnderecoPrincipal = 0;
    std::uint8_t OpcaoEntrega = 0;  // 0 main address, 1 work address
    QString Telefone;
    QString CEP;
    QString Endereco;
    QString Numero;
    std::int32_t CodCidade = 0;
    QString NomeCidade;
    std::int32_t CodBairro = 0;
    QString NomeBairro;
    std::int32_t CodRegiao = 0;
    QString NomeRegiao;
    QString Complemento;
    QString Proximo;
    QString Obs1;
    QString Obs2;
    std::int32_t FilialEntrega = 0;  // branch that makes the delivery; 0 none
    std::uint8_t BloqueiaFilial = 0;
    Currency TaxaEntrega;
    Currency TotalVenda;  // the sale or note without the fee
    Currency Troco;       // not shown or written by the page
    std::int64_t Reservado1 = 0;
    std::uint8_t Reservado2 = 0;
    std::uint8_t ModoVenda = 0;        // 1 sale, 0 transfer
    std::uint8_t AlterouEndereco = 0;  // out: the operator changed the address data
    std::int32_t Reservado3 = 0;
    QString Reservado4, Reservado5, Reservado6;
    QString HoraVenda;      // time handed to the fee lookup for fees by time band
    QDate DataNegociada;    // invalid for none
    QString HoraNegociada;  // "hh:mm" or empty
    std::uint8_t BloqueiaEndereco = 0;
    std::uint8_t SemRecalculoTaxa = 0;
    std::uint8_t BloqueiaTudo = 0;

    bool operator==(const TReg_DadosTeleEntrega&) const = default;
};

// Prepares the record before a caller fills it; CodConvenio and CodCliente keep their value.
void Init_Reg_TeleEntrega(TReg_DadosTeleEntrega& reg);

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
