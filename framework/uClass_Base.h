#pragma once
// Base of the business classes: a query channel of the host library, the user's rights on the
// object, one UPDATE built from the columns that really changed, the "<Class.Method> message"
// re-raise, and a few schema and server probes. Business methods answer with a status text:
// "" success, Status::kEof no row, Status::kMrec several rows, anything else a message.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <compare>
#include <exception>
#include <utility>

#include "framework/GenericException.h"
#include "platform/host/Exception.h"
#include "platform/host/HostRecords.h"

namespace Status {
inline const QString kErroDefault = QStringLiteral("--ERRO DEFAULT");
inline const QString kEof = QStringLiteral("<.EOF.>");
inline const QString kMrec = QStringLiteral("<.MREC.>");
inline const QString kNoMsg = QStringLiteral("<.NO_MSG.>");
inline const QString kBof = QStringLiteral("<.BOF.>");
}  // namespace Status

// One column of the queued UPDATE (or, without a column, a key value of its WHERE part).
struct TCampo_Update {
    QString coluna;
    QString valor;
    int tipo = 0;  // kind of Instr_SQL; an empty date is kept as null
};

// What the server says of one column.
struct TReg_InfoCampo {
    quint8 tipo = 0;  // kind of Get_TipoCampoMySQL
    qint32 tamanho = 0;
    qint32 precisao = 0;
    qint32 escala = 0;
    QString tipoTexto;  // "decimal(15,4)", "varchar(30)", ...
};

// Server version by its dotted components ("10.11.6-MariaDB" is 10, 11, 6), compared component by
// component so that 10.11 counts as later than 5.1.
struct TVersaoMySQL {
    int maior = 0;
    int menor = 0;
    int revisao = 0;

    static TVersaoMySQL fromText(const QString& texto);
    // "5.0.51" style text of the components.
    QString Texto() const;
    auto operator<=>(const TVersaoMySQL&) const = default;
};

class MRQ_EXPORT TClass_Base {
public:
    // `nomeClasse` names the derived class in "<Class.Method>" messages.
    explicit TClass_Base(int canal, QString nomeClasse = QStringLiteral("TClass_Base"));
    virtual ~TClass_Base();
    TClass_Base(const TClass_Base&) = delete;
    TClass_Base& operator=(const TClass_Base&) = delete;

    int Canal() const { return canal_; }
    const QString& ClassName() const { return nomeClasse_; }

    // Rights: flags 11 to 14 (1-based) register, alter, delete and query; all true by default.
    static void Init_Acessos(TReg_Acesso& direitos);
    TReg_Acesso& Acessos() { return acessos_; }
    const TReg_Acesso& Acessos() const { return acessos_; }
    bool Pode_Cadastrar() const { return acessos_.flags[10]; }
    bool Pode_Alterar() const { return acessos_.flags[11]; }
    bool Pode_Excluir() const { return acessos_.flags[12]; }
    bool Pode_Consultar() const { return acessos_.flags[13]; }
    // "Usuário <logged user> sem acesso a consultar".
    static QString Status_SemAcessoConsultar();
    // The master-data lookup convention: without the query right, or with a code that is not all
    // digits, sets the status ("Usuário ... sem acesso a consultar", "O campo <campo> deve conter
    // somente números") and answers false.
    bool Consulta_Permitida(const QString& codigo, const QString& campo, QString& status) const;

    // Raises Exception unless the channel is 1 to 5.
    void Valida_Tabela(int canal) const;
    // Channel for a statement issued while this object's own result is still being read.
    int Get_TabelaAux() const;

    // "<Class.metodo> message"; EMyErro_DataBase when the failure came from the database library.
    [[noreturn]] void Raise_Erro(const QString& metodo, const std::exception& e) const;

    // ---- the queued UPDATE ----
    void Limpa_Campos_Update();
    // Queues the column when the value changed; without a column, queues a key value of the WHERE
    // part (pass an empty old value so it always differs).
    void Add_Campo_Update(const QString& coluna, const QString& valorAntigo, const QString& valorNovo,
                          int tipo);
    // Queues a key value of the WHERE part, whatever it holds (an empty one included).
    void Add_Chave_Update(const QString& valor, int tipo);
    // Sends the statement with its values and answers the rows affected.
    int Execute_Update(int canal);
    // The UPDATE text under construction; derived classes start it and add the WHERE part.
    QString& SQL_Update() { return sqlUpdate_; }
    const QList<TCampo_Update>& Campos_Update() const { return camposUpdate_; }

    static QString BoolToStr01(bool flag);
    // True when blank, not all digits, or a code of up to 4 digits that is not above 0.
    static bool Codigo_Invalido(const QString& codigo);

    // Splits a web address into server, directory (with a leading "/") and port (80 when absent).
    QString Extrai_URL(const QString& endereco, QString& servidor, QString& diretorio, int& porta) const;
    // Adds one use of the program function to the branch's counter of the date's month.
    QString Update_EstatisticaQuorWare(int filial, const QString& programa, const QDate& data, int funcao);

    // ---- schema and server probes (on the object's channel) ----
    bool Tabela_Existe(const QString& tabela);
    // 4.1 when the server does not say.
    virtual TVersaoMySQL Get_VersaoMySQL();
    QString getInfoByField(const QString& schema, const QString& tabela, const QString& campo,
                           TReg_InfoCampo& info);
    // Primary-key columns joined by ",", in key order.
    QString Get_ChavePrimaria(const QString& tabela);
    // "a.k = b.k and ..." over the primary-key columns both tables share (lower case, sorted).
    QString Get_JoinChavePrimaria(const QString& tabela1, const QString& tabela2);

protected:
    // Runs a method body; whatever it raises goes through Raise_Erro with the method's name.
    template <typename F>
    decltype(auto) Protege(const QString& metodo, F&& corpo) const {
        return Protege_Em(
            FormaErro::Metodo, [&] { return nomeClasse_ + QLatin1Char('.') + metodo; },
            std::forward<F>(corpo));
    }

private:
    quint8 canal_;
    QString nomeClasse_;
    TReg_Acesso acessos_;
    bool primeiraColuna_ = true;
    int campoAtual_ = -1;  // entry being bound, for the failure message
    QString sqlUpdate_;
    QList<TCampo_Update> camposUpdate_;
};

// Parameter kind of Instr_SQL for a server type name ("varchar" 0, "int" 1, "date" 2, ...; 5 other).
MRQ_EXPORT int Get_TipoCampoMySQL(const QString& tipo);
// The type text before its first "(" ("decimal(15,4)" gives "decimal").
MRQ_EXPORT QString Get_NomeTipoMySQL(const QString& tipo);
// The numbers in parentheses: the first is returned, the second goes to `segundo` (0 when absent).
MRQ_EXPORT int Get_TamanhoCampoMySQL(const QString& tipo, int& segundo);
