#pragma once
// The parties of one entry apart from the widgets: the message-once list, the admission of a
// customer with the supervisor release of a blocked one, the messages of the agreement and of the
// customer shown once, and the recipient data the later steps read.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "transfer_screen/ServicosLancamento.h"

// Password kind of the supervisor release asked for a blocked customer.
inline constexpr int kSenhaClienteBloqueado = 1;

class TPartesLancamento {
public:
    // Supervisor release (password kind, message) -> granted.
    using Liberacao = std::function<bool(int tipoSenha, const QString& mensagem)>;

    // Whether the key was already handled in this entry; when not and `marcar`, it is now.
    bool CTRL_MensagemProcessei(const QString& chave, bool marcar);
    // Forgets the first equal key.
    void CTRL_MensagemProcesseiVendedor(const QString& chave);
    // A new entry: nothing handled yet.
    void Limpar();
    const QStringList& Processadas() const { return processadas_; }

    static QString Chave(const QString& prefixo, const QString& convenio, const QString& cliente);

    // The admission of the customer for the entry: the refusal to show (the customer is not taken),
    // or "" with `admitido` telling whether it was taken (false: the release was refused, nothing
    // to show).
    struct TAdmissao {
        QString Status;
        bool Admitido = false;
    };
    struct TContexto {
        int Operacao = 0;
        QString Balcao;            // counter customer's code (host parameter 37)
        bool ModoRetorno = false;  // a customer-return print mode
        bool Automatico = false;   // an unattended mode
    };
    TAdmissao Admitir(const TClienteNota& cliente, const TContexto& contexto, const Liberacao& liberar);
    // The supervisor release of a blocked customer, once per entry; true when it may go on.
    bool Liberar_Bloqueado(const TClienteNota& cliente, const Liberacao& liberar);

    // The messages of the agreement and of the customer's link not yet shown in this entry, with
    // the page of the complementary-information dialog that shows each (4 agreement, 3 customer);
    // they count as shown from now on. None in the purchase-suggestion mode.
    struct TMensagemParte {
        int Opcao = 0;
        QString Texto;
    };
    std::vector<TMensagemParte> Mensagens_Cliente(const TClienteNota& cliente, bool modoSugestao);

    // The seller's own password, asked once per entry when the branch demands it: `identificar`
    // asks the password library for the collaborator of that code. "" when it passes or nothing
    // was asked.
    using Identificacao = std::function<bool(int codigo)>;
    QString Validar_SenhaVendedor(bool pedirSenha, int codigo, const Identificacao& identificar);
    // A changed seller must give the password again.
    void ovtVendedorChange() { CTRL_MensagemProcesseiVendedor(QStringLiteral("CHECKEISENHAVENDEDOR")); }

    // The loyalty points line; "" when it stays hidden.
    static QString Linha_Pontuacao(int operacao, int pontos);
    // The recipient's state: the customer's city state in upper case, the branch's own for a
    // customer abroad ("EX").
    static QString UF_Destinatario(const QString& ufCliente, const QString& ufFilial);

private:
    QStringList processadas_;
};
