#pragma once
// The customer register as the screen reads it: the customer of a registration number (the
// register's search library, an outside module, opens when several match), of an agreement link,
// the branch as its own customer, the agreement of a code, the overdue check of operation 1 and the
// delivery address saved back. Tests put a register of their own in its place
// (TServicosLancamento::Clientes).

#include <QDate>
#include <QString>

#include "platform/host/HostRecords.h"

// The branch as its own customer (operations 9 and 12): what the customer register answers.
struct TClienteFilial {
    bool Encontrado = false;
    bool CidadeDiferente = false;  // the customer's city is not the branch's
    QString Matricula;             // registration number of its first agreement link
    QString Nome;
    QString Convenio;  // agreement code and name of the link
    QString NomeConvenio;
    QString UF;  // state of the customer's city
};

// A customer of the register by its registration number, with the agreement link the note uses.
struct TClienteNota {
    QString Status;           // "" found, "<.EOF.>" not there, else a failure to show
    bool Encontrado = false;  // false with an empty status: the narrowed search was cancelled
    QString Codigo;
    QString Nome;
    QString Matricula;  // of the chosen link
    QString Convenio;
    QString UF;         // state of the customer's city
    QString Inscricao;  // state registration, digits only
    QString CPFCNPJ;
    QString NumeroDoc;  // identity document
    QString Endereco;
    QString EnderecoNum;
    // Delivery address of the register (home delivery starts from it).
    QString Telefone;
    int CodCidade = 0;
    int CodBairro = 0;
    QString Complemento;
    QString Proximo;             // reference point
    int Situacao = 0;            // of the link: 0 active, 1 blocked, 2 suspended, 3 inactive
    QString NomeConvenio;        // emp_razao
    QString MensagemConvenio;    // emp_mensagem, shown once per entry
    QString MensagemCliente;     // the link's own message, shown once per entry
    int SoftwareFidelidade = 0;  // the agreement's loyalty system (6: the points programme)
    int Pontuacao = 0;           // loyalty points
    int TipoContribuinte = 0;
    QString Email;  // the first e-mail address
};

// An agreement of the register as the agreement page and its note read it.
struct TConvenioNota {
    QString Status;  // "" found, "<.EOF.>" not there, else a failure to show
    QString Codigo;
    QString Razao;      // emp_razao
    int Cidade = 0;     // emp_cidade
    QString Inscricao;  // digits of emp_inscricao
    QString Mensagem;   // emp_mensagem, shown once per entry
};

class TCadastroClientes {
public:
    virtual ~TCadastroClientes() = default;

    // The customer whose CPF/CNPJ is these digits, compared with the branch's city code.
    virtual TClienteFilial DaFilial(const QString& cnpj, int cidadeFilial);
    // The customer of a registration number; several customers (or links) open the search of the
    // register narrowed to that number.
    virtual TClienteNota PorMatricula(const QString& matricula, const TReg_ParametrosModulo& parametros);
    // The customer of an agreement link (agreement code, customer code), without any search: the
    // configured customer of a destination branch. Its first link of that agreement, else its last.
    virtual TClienteNota PorChave(int convenio, qint64 codigo);
    // Operation 1: the customer's link re-evaluated by the open balances due before the posting
    // date less the agreement's blocking days (none: unchanged). A link now overdue is blocked, one
    // no longer overdue is active again, and the customer is saved when its link changed. Answers
    // the link's situation.
    virtual int ReavaliarAtraso(const TClienteNota& cliente, const QDate& dataLancamento);
    // The agreement of that code (active or not).
    virtual TConvenioNota Convenio(const QString& codigo);
    // The free search of the register (F2); the chosen registration number, "" when none.
    virtual QString Pesquisar(const TReg_ParametrosModulo& parametros);
    // Saves on the register the delivery address of the customer (code `cliente.Codigo`): street,
    // number, city, neighbourhood, reference point, phone and complement. Raises on failure.
    virtual void SalvarEndereco(const TClienteNota& cliente);
};
