#pragma once
// Supervisor releases and collaborator identification through the suite's password library
// "QuorPass": one text call with "name=value@*@" pairs in and out; the library shows its own dialog.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <initializer_list>

#include "framework/BibliotecaDinamica.h"
#include "framework/uClass_Base.h"

// Appends name=value@*@ (with `inicio` the text is emptied first).
void Monta_ParametroAutorizacao(QString& comando, const QString& nome, const QString& valor, bool inicio);
void Explode_String_Autorizacao(const QString& texto, const QString& separador, QStringList& lista,
                                QString& status);
// The text after name= in the first item containing it; "" when none does.
QString Get_ValorParametroAutorizacao(const QString& nome, const QStringList& pares);
bool Is_True(const QString& texto);
// Kinds 0 to 3 in increasing order joined by ",".
QString Lista_TiposColaborador(std::initializer_list<int> tipos);

class TClass_Autorizacao : public TClass_Base {
public:
    // Loads the library; raises when it cannot.
    explicit TClass_Autorizacao(int canal);
    ~TClass_Autorizacao() override;

    // The answer of the library, trimmed. Input is let through while the library's dialog is up.
    QString QuorFormatTx(const QString& comando);
    bool Validar_Liberacao(int filial, int tipoSenha, const QString& mensagem, std::int32_t& autorizador,
                           const QString& senha);
    bool Validar_Colaborador(int filial, bool pedirSenha, std::int32_t& colaborador, bool habilitarCodigo,
                             const QString& msgTopo, const QString& titulo, const QString& info,
                             const QString& tipos, const QString& semSenhaSe);
    // Channel sent as "Pass_FTabela": 0, 1, 2, 3 and 5 as they are, any other as 4.
    QString Tabela() const;

private:
    void QuorLiberar_PChar(char* resposta);
    // Sends the command and reads code and result from the answer.
    bool Executa(const QString& comando, std::int32_t& codigo);

    TBibliotecaDinamica biblioteca_;
};
