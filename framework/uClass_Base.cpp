/*
 * Base for data classes that work on one database channel. It holds the channel, the class name
 * used in log and error text, and access flags that all start granted. The UPDATE columns and
 * values queued by Add_Campo_Update and Add_Chave_Update are bound and run in Execute_Update, and
 * the queue is cleared by Limpa_Campos_Update and by the destructor. The probe methods follow one
 * sequence: send the statement with Envia_SQL, bind with Instr_SQL, run or step with Exec_SQL, and
 * read columns with Ret_Parametro. Free functions turn MySQL type text into the kind, bare name
 * and sizes used here.
 */
#include "framework/uClass_Base.h"

#include <QRegularExpression>
#include <algorithm>

#include "framework/GenericException.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {

// The text is trimmed and read as an integer. Anything that is not a whole number, empty text
// included, gives 0: " 12 " gives 12 and "abc" gives 0.
int numeroOuZero(const QString& texto) {
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? n : 0;
}

}  // namespace

// ---- version ---------------------------------------------------------------------------------

TVersaoMySQL TVersaoMySQL::fromText(const QString& texto) {
    // The pattern is anchored at the start after optional spaces, and minor and revision are
    // optional. An absent group reads as 0: "5.7.31-log" gives 5.7.31 and "8" gives 8.0.0.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch m = re.match(texto);
    TVersaoMySQL v;
    // Text without a leading number returns a default-constructed version.
    if (!m.hasMatch()) return v;
    v.maior = m.captured(1).toInt();
    v.menor = m.captured(2).toInt();
    v.revisao = m.captured(3).toInt();
    return v;
}

QString TVersaoMySQL::Texto() const {
    return QStringLiteral("%1.%2.%3").arg(maior).arg(menor).arg(revisao);
}

// ---- object ----------------------------------------------------------------------------------

TClass_Base::TClass_Base(int canal, QString nomeClasse)
    : canal_(static_cast<quint8>(canal)), nomeClasse_(std::move(nomeClasse)) {
    // Every access flag starts true, so all access is granted until a flag is cleared.
    Init_Acessos(acessos_);
}

TClass_Base::~TClass_Base() {
    Limpa_Campos_Update();
}

void TClass_Base::Init_Acessos(TReg_Acesso& direitos) {
    // The struct is reset first so fields other than the flags return to their defaults; then
    // every flag is set true.
    direitos = TReg_Acesso{};
    std::fill(std::begin(direitos.flags), std::end(direitos.flags), true);
}

QString TClass_Base::Status_SemAcessoConsultar() {
    return QStringLiteral("Usuário %1 sem acesso a consultar").arg(ParametrosHost::UsuarioLogado());
}

bool TClass_Base::Consulta_Permitida(const QString& codigo, const QString& campo, QString& status) const {
    // Permission is checked before the code, so a user without access gets the access message even
    // when the code is also bad. status is written only when the result is false.
    if (!Pode_Consultar()) {
        status = Status_SemAcessoConsultar();
        return false;
    }
    if (Codigo_Invalido(codigo)) {
        status = QStringLiteral("O campo %1 deve conter somente números").arg(campo);
        return false;
    }
    return true;
}

void TClass_Base::Valida_Tabela(int canal) const {
    // Only channels 1 to 5 pass; for example, 0 or 6 raise an Exception naming the class.
    if (canal < 1 || canal > 5)
        throw Exception(QStringLiteral("Tabela da classe ") + nomeClasse_ +
                        QStringLiteral(" não selecionada"));
}

int TClass_Base::Get_TabelaAux() const {
    // Channels 0 to 3 give the next channel and any other gives 1: 3 gives 4, while 4 and 5 give
    // 1.
    return canal_ < 4 ? canal_ + 1 : 1;
}

void TClass_Base::Raise_Erro(const QString& metodo, const std::exception& e) const {
    // The method is qualified with the class name, for example
    // "TClass_Autorizacao.Validar_Liberacao", before it is handed to Reergue.
    Reergue(FormaErro::Metodo, nomeClasse_ + QLatin1Char('.') + metodo, e);
}

// ---- the queued UPDATE -----------------------------------------------------------------------

void TClass_Base::Limpa_Campos_Update() {
    camposUpdate_.clear();
    // -1 means no value is being bound, so an error raised at that point names no column.
    // primeiraColuna_ true means the next column gets no leading comma.
    campoAtual_ = -1;
    sqlUpdate_.clear();
    primeiraColuna_ = true;
}

void TClass_Base::Add_Campo_Update(const QString& coluna, const QString& valorAntigo,
                                   const QString& valorNovo, int tipo) {
    Protege(QStringLiteral("Add_Campo_Update"), [&] {
        // An unchanged value queues nothing at all: no SET text and no value to bind.
        if (valorAntigo == valorNovo) return;
        // An empty column name still queues a value to bind, but adds no SET text.
        if (!coluna.isEmpty()) {
            // Columns are joined by commas as name=:name, so changed columns nome and cidade give
            // "nome=:nome,cidade=:cidade".
            if (!primeiraColuna_) sqlUpdate_ += QLatin1Char(',');
            sqlUpdate_ += coluna + QStringLiteral("=:") + coluna;
            primeiraColuna_ = false;
        }
        // A blank new date is bound with the null kind instead of as an empty date.
        const int kind = (tipo == SQL_DATA && valorNovo.trimmed().isEmpty()) ? SQL_NULO : tipo;
        camposUpdate_.append({coluna, valorNovo, kind});
        campoAtual_ = static_cast<int>(camposUpdate_.size()) - 1;
    });
}

void TClass_Base::Add_Chave_Update(const QString& valor, int tipo) {
    // Key values have no column and no SET text. They are bound after the values queued before
    // them, in append order.
    camposUpdate_.append({QString(), valor, tipo});
    campoAtual_ = static_cast<int>(camposUpdate_.size()) - 1;
}

int TClass_Base::Execute_Update(int canal) {
    // This reset means a failure inside Envia_SQL, before any binding, reports no column.
    campoAtual_ = -1;
    try {
        Envia_SQL(sqlUpdate_);
        for (int i = 0; i < camposUpdate_.size(); ++i) {
            campoAtual_ = i;
            const TCampo_Update& c = camposUpdate_.at(i);
            // Values of 256 characters or more go through Instr_SQLPChar with their index. Shorter
            // ones go through Instr_SQL, whose second argument is 1 only for the first value.
            if (c.valor.size() >= 256)
                Instr_SQLPChar(canal, i, c.valor);
            else
                Instr_SQL(canal, i == 0 ? 1 : 0, c.tipo, c.valor);
        }
        Exec_SQL(canal, EXEC_EXECUTAR);
        return Get_LastColunas_Afetadas(canal);
    } catch (const std::exception& e) {
        // The error names the column that was being bound, upper-cased, as in
        // "Execute_Update=NOME". A key value has no column and adds an empty name.
        const QString coluna = campoAtual_ >= 0 ? camposUpdate_.at(campoAtual_).coluna.toUpper() : QString();
        Raise_Erro(QStringLiteral("Execute_Update=") + coluna, e);
    }
}

// ---- small helpers ---------------------------------------------------------------------------

QString TClass_Base::BoolToStr01(bool flag) {
    return flag ? QStringLiteral("1") : QStringLiteral("0");
}

bool TClass_Base::Codigo_Invalido(const QString& codigo) {
    const QString t = codigo.trimmed();
    if (t.isEmpty()) return true;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return true;
    // Empty text and text with any non-digit are invalid. All-digit text of up to four characters
    // is invalid when it equals zero: "0" and "0000" are invalid, while "00000" and "12" are
    // valid.
    return t.size() <= 4 && t.toInt() <= 0;
}

QString TClass_Base::Extrai_URL(const QString& endereco, QString& servidor, QString& diretorio,
                                int& porta) const {
    servidor.clear();
    diretorio.clear();
    // The outputs are reset first and the port defaults to 80, so an address without :port gets
    // port 80.
    porta = 80;
    const QString url = endereco.trimmed();
    if (url.isEmpty())
        return QStringLiteral(
            "Não será possivel continuar o processo, o Quorvel está utilizando QuorNelvor e será necessário "
            "infomar um servidor WEB para sequenciamento. Parâmetros -> Parametros -> Guia \"Controle de "
            "Filial\"");
    // The scheme is optional and may be of any length ("http://", "https://").
    QString resto = url;
    const qsizetype esquema = resto.indexOf(QStringLiteral("://"));
    // Everything up to and including :// is dropped, whatever the scheme.
    if (esquema >= 0) resto = resto.mid(esquema + 3);

    const qsizetype barra = resto.indexOf(QLatin1Char('/'));
    const QString autoridade = barra < 0 ? resto : resto.left(barra);
    const qsizetype doisPontos = autoridade.indexOf(QLatin1Char(':'));
    if (doisPontos >= 0) {
        servidor = autoridade.left(doisPontos);
        porta = numeroOuZero(autoridade.mid(doisPontos + 1));
    } else {
        servidor = autoridade;
    }
    // The directory is whatever follows the first slash. Without a slash it stays empty and the
    // address is rejected.
    diretorio = barra < 0 ? QString() : resto.mid(barra + 1);

    // Each message ends with what is left of the address: its directory part.
    if (servidor.isEmpty()) return QStringLiteral("Erro extraindo servidor da URL ") + diretorio;
    if (porta <= 0) return QStringLiteral("Erro extraindo porta da URL ") + diretorio;
    if (diretorio.isEmpty()) return QStringLiteral("Erro extraindo diretorio da URL ") + diretorio;
    // The slash removed when splitting is put back, so an accepted directory always starts with /.
    // An empty return means the address was accepted.
    if (!diretorio.startsWith(QLatin1Char('/'))) diretorio.prepend(QLatin1Char('/'));
    return QString();
}

QString TClass_Base::Update_EstatisticaQuorWare(int filial, const QString& programa, const QDate& data,
                                                int funcao) {
    const QString classe = QStringLiteral("Class_Base"),
                  metodo = QStringLiteral("Update_EstatisticaQuorWare");
    AddLogFile(QStringLiteral("INICIO - Gravando Estatistica de Uso"), classe, metodo);
    // The guard logs the end mark on every exit, including the early FILIAL return and exceptions.
    struct Fim {
        QString classe, metodo;
        ~Fim() { AddLogFile(QStringLiteral("FIM - Gravando Estatistica de Uso"), classe, metodo); }
    } fim{classe, metodo};

    // A non-positive branch returns a message before any statement is sent.
    if (filial <= 0) return QStringLiteral("Falta informa FILIAL");
    return Protege(metodo, [&] {
        const int canal = canal_;
        // Both statements use the same placeholders in the same order (fg, programa, funcao, mes,
        // ano), so one bind sequence serves both. The first value is bound with 1.
        auto bind = [&] {
            Instr_SQL(canal, 1, SQL_INTEIRO, QString::number(filial));
            Instr_SQL(canal, 0, SQL_TEXTO, programa);
            Instr_SQL(canal, 0, SQL_INTEIRO, QString::number(funcao));
            Instr_SQL(canal, 0, SQL_INTEIRO, QString::number(data.month()));
            Instr_SQL(canal, 0, SQL_INTEIRO, QString::number(data.year()));
        };
        auto atualizar = [&] {
            Envia_SQL(
                QStringLiteral("update scfest1 set est_ocorrencia=est_ocorrencia + 1"
                               " where est_fg=:fg and est_programa=:programa"
                               " and est_funcao=:funcao and est_mes=:mes and est_ano=:ano"));
            bind();
            Exec_SQL(canal, EXEC_EXECUTAR);
            return Get_LastColunas_Afetadas(canal);
        };
        // When no row exists for this branch, program, function, month and year, a row is inserted
        // with count 0. The update then runs again, which leaves the count at 1.
        if (atualizar() == 0) {
            Envia_SQL(
                QStringLiteral("insert into scfest1 (est_fg,est_programa"
                               ",est_funcao,est_mes,est_ano,est_ocorrencia,est_ult_envio)"
                               " values (:fg,:programa,:funcao,:mes,:ano,0,null)"));
            bind();
            try {
                Exec_SQL(canal, EXEC_EXECUTAR);
            } catch (const EZSQLException& e) {
                // Another terminal created the row in between: counting on it is what we want.
                if (Get_Tipo_Erro_BD(e) != 3) throw;
            }
            atualizar();
        }
        return QString();
    });
}

// ---- probes ----------------------------------------------------------------------------------

bool TClass_Base::Tabela_Existe(const QString& tabela) {
    return Protege(QStringLiteral("Tabela_Existe"), [&] {
        // The name is used as a LIKE pattern, so _ and % in it match other characters. The result
        // is true when at least one row comes back.
        Envia_SQL(QStringLiteral("show tables like :tabela"));
        Instr_SQL(canal_, 1, SQL_TEXTO, tabela);
        Exec_SQL(canal_, EXEC_ABRIR);
        return !Exec_SQL(canal_, EXEC_EOF);
    });
}

TVersaoMySQL TClass_Base::Get_VersaoMySQL() {
    return Protege(QStringLiteral("Get_VersaoMySQL"), [&] {
        Envia_SQL(QStringLiteral("show variables like \"version\""));
        Instr_SQL(canal_, 1, SQL_SEM_PARAMETROS, QString());
        Exec_SQL(canal_, EXEC_ABRIR);
        // A server that returns no version row is treated as 4.1.0, which sends getInfoByField
        // down the older path.
        if (Exec_SQL(canal_, EXEC_EOF)) return TVersaoMySQL{4, 1, 0};
        return TVersaoMySQL::fromText(Ret_Parametro(canal_, QStringLiteral("value")));
    });
}

QString TClass_Base::getInfoByField(const QString& schema, const QString& tabela, const QString& campo,
                                    TReg_InfoCampo& info) {
    return Protege(QStringLiteral("getInfoByField"), [&]() -> QString {
        // info is cleared first, so it holds defaults whenever a non-empty status is returned.
        info = TReg_InfoCampo{};
        if (tabela.trimmed().isEmpty())
            return QStringLiteral("Falta informar o nome da tabela para a consulta.");
        if (campo.trimmed().isEmpty())
            return QStringLiteral("Falta informar o nome do campo da tabela para a consulta.");
        // Servers from 5.0.0 on are read through information_schema and need a schema. Older
        // servers use show columns on the table, with the column bound as a LIKE pattern.
        if (Get_VersaoMySQL() >= TVersaoMySQL{5, 0, 0}) {
            if (schema.trimmed().isEmpty()) return QStringLiteral("Falta informar o schema para a consulta.");
            Envia_SQL(
                QStringLiteral("select data_type, character_maximum_length, numeric_precision,"
                               "       numeric_scale, column_type from information_schema.columns"
                               " where table_schema = :schema and table_name = :table "
                               "   and column_name = :column"));
            Instr_SQL(canal_, 1, SQL_TEXTO, schema);
            Instr_SQL(canal_, 0, SQL_TEXTO, tabela);
            Instr_SQL(canal_, 0, SQL_TEXTO, campo);
            Exec_SQL(canal_, EXEC_ABRIR);
            // Status::kEof is returned when no such column is found.
            if (Exec_SQL(canal_, EXEC_EOF)) return Status::kEof;
            info.tipo =
                static_cast<quint8>(Get_TipoCampoMySQL(Ret_Parametro(canal_, QStringLiteral("data_type"))));
            info.tamanho = numeroOuZero(Ret_Parametro(canal_, QStringLiteral("character_maximum_length")));
            info.precisao = numeroOuZero(Ret_Parametro(canal_, QStringLiteral("numeric_precision")));
            info.escala = numeroOuZero(Ret_Parametro(canal_, QStringLiteral("numeric_scale")));
            info.tipoTexto = Ret_Parametro(canal_, QStringLiteral("column_type"));
            return QString();
        }
        // The table name is pasted into the statement text, while the column name is bound as a
        // parameter.
        Envia_SQL(QStringLiteral("show columns from ") + tabela + QStringLiteral(" like :dosagem"));
        Instr_SQL(canal_, 1, SQL_TEXTO, campo);
        Exec_SQL(canal_, EXEC_ABRIR);
        if (Exec_SQL(canal_, EXEC_EOF)) return Status::kEof;
        info.tipoTexto = Ret_Parametro(canal_, QStringLiteral("type"));
        // The type text is cut to its bare name before mapping, so "int(11) unsigned" maps as int.
        info.tipo = static_cast<quint8>(Get_TipoCampoMySQL(Get_NomeTipoMySQL(info.tipoTexto)));
        int segundo = 0;
        const int primeiro = Get_TamanhoCampoMySQL(info.tipoTexto, segundo);
        // The first number is the precision for decimal kinds and the length otherwise; the second
        // is the scale. "decimal(10,2)" gives precision 10 and scale 2, and "varchar(40)" gives
        // length 40 and scale 0.
        if (info.tipo == SQL_DECIMAL)
            info.precisao = primeiro;
        else
            info.tamanho = primeiro;
        info.escala = segundo;
        return QString();
    });
}

QString TClass_Base::Get_ChavePrimaria(const QString& tabela) {
    return Protege(QStringLiteral("Get_ChavePrimaria"), [&] {
        Envia_SQL(QStringLiteral("show keys from ") + tabela);
        Instr_SQL(canal_, 1, SQL_SEM_PARAMETROS, QString());
        Exec_SQL(canal_, EXEC_ABRIR);
        QStringList colunas;
        while (!Exec_SQL(canal_, EXEC_EOF)) {
            // Rows are walked with EXEC_PROXIMO. A key_name holding PRIMARY in any letter case
            // keeps that row's column, in row order. A table with no primary key gives "".
            if (Ret_Parametro(canal_, QStringLiteral("key_name"))
                    .toUpper()
                    .contains(QLatin1String("PRIMARY")))
                colunas << Ret_Parametro(canal_, QStringLiteral("column_name"));
            Exec_SQL(canal_, EXEC_PROXIMO);
        }
        return colunas.join(QLatin1Char(','));
    });
}

QString TClass_Base::Get_JoinChavePrimaria(const QString& tabela1, const QString& tabela2) {
    return Protege(QStringLiteral("Get_JoinChavePrimaria"), [&] {
        // Table names are lower-cased both for the lookup and in the output. The key lists are
        // sorted, so the conditions come out in alphabetical column order.
        const QString t1 = tabela1.toLower(), t2 = tabela2.toLower();
        QStringList chaves1 = Get_ChavePrimaria(t1).toLower().split(QLatin1Char(','), Qt::SkipEmptyParts);
        QStringList chaves2 = Get_ChavePrimaria(t2).toLower().split(QLatin1Char(','), Qt::SkipEmptyParts);
        chaves1.sort();
        chaves2.sort();
        QStringList condicoes;
        // Only columns in both primary keys become conditions: keys fg,id on a and fg,item on b
        // give "a.fg = b.fg". When no column is shared the result is "".
        for (const QString& c : chaves1)
            if (chaves2.contains(c))
                condicoes << t1 + QLatin1Char('.') + c + QStringLiteral(" = ") + t2 + QLatin1Char('.') + c;
        return condicoes.join(QStringLiteral(" and "));
    });
}

// ---- type names ------------------------------------------------------------------------------

int Get_TipoCampoMySQL(const QString& tipo) {
    static const QStringList texto = {"varchar", "char", "text"};
    static const QStringList inteiro = {"int", "smallint", "mediumint", "bigint", "tinyint"};
    static const QStringList data = {"date", "datetime"};
    static const QStringList hora = {"timestamp", "time"};
    static const QStringList decimal = {"decimal", "float"};
    // Matching is exact and case-sensitive, so the name must be bare and lower-case. "int(11)" and
    // "INT" give SQL_NULO, as do unlisted types such as blob.
    if (texto.contains(tipo)) return SQL_TEXTO;
    if (inteiro.contains(tipo)) return SQL_INTEIRO;
    if (data.contains(tipo)) return SQL_DATA;
    if (hora.contains(tipo)) return SQL_HORA;
    if (decimal.contains(tipo)) return SQL_DECIMAL;
    return SQL_NULO;
}

QString Get_NomeTipoMySQL(const QString& tipo) {
    const qsizetype p = tipo.indexOf(QLatin1Char('('));
    // Returns the text before the first parenthesis, so "decimal(10,2)" gives decimal. Text
    // without a parenthesis comes back whole.
    return p < 0 ? tipo : tipo.left(p);
}

int Get_TamanhoCampoMySQL(const QString& tipo, int& segundo) {
    segundo = 0;
    const qsizetype abre = tipo.indexOf(QLatin1Char('('));
    // Without a parenthesis both the size and the second number are 0.
    if (abre < 0) return 0;
    const qsizetype fecha = tipo.indexOf(QLatin1Char(')'), abre);
    // The text between the parentheses is split on commas; with no closing parenthesis, the rest
    // of the string is used. "decimal(10,2)" returns 10 with second 2. A non-numeric part, as in
    // enum('a','b'), reads 0.
    const QStringList numeros = tipo.mid(abre + 1, fecha < 0 ? -1 : fecha - abre - 1).split(QLatin1Char(','));
    segundo = numeros.size() > 1 ? numeroOuZero(numeros.at(1)) : 0;
    return numeroOuZero(numeros.value(0));
}
