/*
 * These tests run TClass_Base against the test database. They cover access rights and channel
 * checks, the update builder that queues only changed columns, the error prefixes naming class and
 * method, small parsing helpers, URL splitting, the usage-statistics counter, version parsing and
 * schema probes. The suite creates its tables once and empties tb_upd and scfest1 before each
 * test, so writes always start from empty tables. TClass_Teste exposes the protected wrapper
 * through Metodo, and TClass_ServidorAntigo reports an old version to steer getInfoByField onto
 * its older path.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "framework/GenericException.h"
#include "framework/uClass_Base.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

// The channel picks the table, and the class name handed to TClass_Base is the one that appears in
// error prefixes such as "<TClass_Teste.Consultar> ".
class TClass_Teste : public TClass_Base {
public:
    explicit TClass_Teste(int canal) : TClass_Base(canal, QStringLiteral("TClass_Teste")) {}

    // A business method in the usual shape: its body re-raised under its own name.
    template <typename F>
    void Metodo(const QString& nome, F&& corpo) {
        // Protege runs the body and re-raises any failure with "<TClass_Teste.nome> " in front of
        // its message, as the error test shows.
        Protege(nome, std::forward<F>(corpo));
    }
};

// Answers as an old server would, to reach the pre-5.0 path of getInfoByField.
class TClass_ServidorAntigo : public TClass_Teste {
public:
    using TClass_Teste::TClass_Teste;
    // Reporting 4.1.0 sends getInfoByField down the show-columns path, while the real server,
    // checked below to be at least 10.0.0, takes the information_schema path.
    TVersaoMySQL Get_VersaoMySQL() override { return {4, 1, 0}; }
};

// Returns the class name and message of the Exception raised by f, or a marker pair when f returns
// normally.
template <typename F>
std::pair<QString, QString> captureBase(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        return {e.ClassName(), e.Message()};
    }
    return {"<nothing raised>", ""};
}

class ClassBaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mrqtest::useDatabase();
        // tb_a and tb_b share columns a and b but declare their primary keys in different orders.
        // tb_sem_chave has only a unique key, with no primary key. tb_info holds one column per
        // type family, for getInfoByField.
        mrqtest::execSql(
            "create table tb_upd (id int not null primary key, nome varchar(40), dt date, obs text, "
            "qt decimal(15,4), cod int) engine=InnoDB default charset=latin1;"
            "create table tb_a (a int not null, b varchar(5) not null, c int not null, x int, "
            "primary key (c, a, b)) engine=InnoDB;"
            "create table tb_b (b varchar(5) not null, a int not null, d int not null, "
            "primary key (a, b, d)) engine=InnoDB;"
            "create table tb_sem_chave (z int, unique key uz (z)) engine=InnoDB;"
            "create table tb_info (preco decimal(15,4), nome varchar(30), qtd int(11), dia date, obs text) "
            "engine=InnoDB default charset=latin1");
    }
    // scfest1 is not created here but is still used, as the test database provides it; emptying it
    // lets the statistics test count rows from zero.
    void SetUp() override { mrqtest::clearTables({"tb_upd", "scfest1"}); }
};

// Init_Acessos receives a record filled with 0x5A bytes, so any field it skipped would keep that
// pattern. It must zero the code and the text lengths and set every flag true.
TEST_F(ClassBaseTest, RightsStatusAndChannels) {
    TReg_Acesso direitos;
    std::memset(static_cast<void*>(&direitos), 0x5A, sizeof direitos);
    TClass_Base::Init_Acessos(direitos);
    EXPECT_EQ(direitos.codigo, 0);
    EXPECT_EQ(direitos.texto1.len + direitos.texto2.len + direitos.texto3.len, 0);
    for (bool f : direitos.flags) EXPECT_TRUE(f);

    TClass_Teste obj(4);
    EXPECT_TRUE(obj.Pode_Cadastrar() && obj.Pode_Alterar() && obj.Pode_Excluir() && obj.Pode_Consultar());
    // Clearing flags[13] alone turns Pode_Consultar false, so that is the flag it reads.
    obj.Acessos().flags[13] = false;
    EXPECT_FALSE(obj.Pode_Consultar());
    EXPECT_EQ(TClass_Base::Status_SemAcessoConsultar(), "Usuário TESTE sem acesso a consultar");

    // Each channel maps to an auxiliary table number: 1→2, 2→3 and 3→4, while 4 and 5 both give 1.
    const int auxiliares[][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 1}};
    for (const auto& [canal, aux] : auxiliares) EXPECT_EQ(TClass_Teste(canal).Get_TabelaAux(), aux) << canal;

    // Channels 1 to 5 are accepted. 0 and 6, just outside that range, raise a plain Exception that
    // names the class.
    for (int canal = 1; canal <= 5; ++canal) EXPECT_NO_THROW(obj.Valida_Tabela(canal));
    for (int canal : {0, 6}) {
        const auto [cls, msg] = captureBase([&] { obj.Valida_Tabela(canal); });
        EXPECT_EQ(cls, "Exception");
        EXPECT_EQ(msg, "Tabela da classe TClass_Teste não selecionada");
    }
}

// Rows 1 and 2 start identical, and row 1's name is then changed to BEA outside the object. Of the
// five entries, nome (ANA→ANA) and qt are unchanged and skipped, so BEA survives. The date going
// from a value to empty, obs growing to 256 characters and cod changing from 7 to 8 are queued as
// ":name" placeholders joined by commas.
TEST_F(ClassBaseTest, UpdateSendsOnlyChangedColumnsEmptyDateAsNullAndLongValues) {
    mrqtest::execSql(
        "insert into tb_upd values (1, 'ANA', '2024-03-05', 'x', 1.5, 7), (2, 'ANA', '2024-03-05', 'x', 1.5, "
        "7)");
    // Someone else changes the name meanwhile: an unchanged column must not overwrite it.
    mrqtest::execSql("update tb_upd set nome = 'BEA' where id = 1");

    const QString longo = QString(255, 'o') + QStringLiteral("é");  // 256 characters
    TClass_Teste obj(1);
    obj.Limpa_Campos_Update();
    obj.SQL_Update() = "update tb_upd set ";
    obj.Add_Campo_Update("nome", "ANA", "ANA", SQL_TEXTO);
    obj.Add_Campo_Update("dt", "05/03/2024", "", SQL_DATA);
    obj.Add_Campo_Update("obs", "x", longo, SQL_TEXTO);
    obj.Add_Campo_Update("qt", "1.5", "1.5", SQL_DECIMAL);
    obj.Add_Campo_Update("cod", "7", "8", SQL_INTEIRO);
    EXPECT_EQ(obj.SQL_Update(), "update tb_upd set dt=:dt,obs=:obs,cod=:cod");
    ASSERT_EQ(obj.Campos_Update().size(), 3);
    // The date that became empty is queued as SQL_NULO, and the ifnull check below reads it back
    // as NULL.
    EXPECT_EQ(obj.Campos_Update()[0].tipo, SQL_NULO);

    obj.SQL_Update() += " where id=:id";
    // The key is queued with an empty column name after the where clause is appended by hand. Its
    // old value "" differs from "1", so it is not skipped.
    obj.Add_Campo_Update("", "", "1", SQL_INTEIRO);
    EXPECT_EQ(obj.Execute_Update(1), 1);

    EXPECT_EQ(mrqtest::queryValue(
                  "select concat_ws('|', nome, ifnull(dt, 'NULL'), qt, cod) from tb_upd where id = 1"),
              "BEA|NULL|1.5000|8");
    EXPECT_EQ(mrqtest::queryValue("select obs from tb_upd where id = 1"), longo);
    // Row 2 is unchanged, which shows the bound id limited the update to row 1.
    EXPECT_EQ(mrqtest::queryValue("select concat_ws('|', nome, dt, obs, qt, cod) from tb_upd where id = 2"),
              "ANA|2024-03-05|x|1.5000|7");

    // A value of 255 characters and one with quotes and backslashes are stored as typed.
    const QString t255 = QString(254, 'k') + QStringLiteral("'");
    // The ":nome" inside a value must be stored as text and not taken as a placeholder.
    const QString aspas = QStringLiteral("O'Brien \\ \"x\" :nome");
    obj.Limpa_Campos_Update();
    obj.SQL_Update() = "update tb_upd set ";
    obj.Add_Campo_Update("obs", longo, t255, SQL_TEXTO);
    obj.Add_Campo_Update("nome", "BEA", aspas, SQL_TEXTO);
    // The date is given as dd/MM/yyyy and stored as 2025-12-31.
    obj.Add_Campo_Update("dt", "", "31/12/2025", SQL_DATA);
    EXPECT_EQ(obj.SQL_Update(), "update tb_upd set obs=:obs,nome=:nome,dt=:dt");
    obj.SQL_Update() += " where id=:id";
    obj.Add_Campo_Update("", "", "1", SQL_INTEIRO);
    EXPECT_EQ(obj.Execute_Update(1), 1);
    EXPECT_EQ(mrqtest::queryValue("select obs from tb_upd where id = 1"), t255);
    EXPECT_EQ(mrqtest::queryValue("select nome from tb_upd where id = 1"), aspas);
    EXPECT_EQ(mrqtest::queryValue("select dt from tb_upd where id = 1"), "2025-12-31");

    // Nothing changed: nothing queued.
    obj.Limpa_Campos_Update();
    // Equal old and new values add nothing, so both the queue and the SQL stay as
    // Limpa_Campos_Update left them, empty.
    obj.Add_Campo_Update("nome", "A", "A", SQL_TEXTO);
    EXPECT_TRUE(obj.Campos_Update().isEmpty());
    EXPECT_TRUE(obj.SQL_Update().isEmpty());
}

// A database failure inside Execute_Update comes out as EMyErro_DataBase with the prefix
// "<TClass_Teste.Execute_Update=> " plus the entry being bound. Passing through Metodo stacks its
// own prefix in front but keeps the class. An EZSQLException thrown in a body also becomes
// EMyErro_DataBase.
TEST_F(ClassBaseTest, RaiseErroNamesClassAndMethodAndTellsDatabaseFailures) {
    TClass_Teste obj(2);
    auto [cls, msg] = captureBase([&] { obj.Metodo("Consultar", [] { throw Exception("falhou"); }); });
    EXPECT_EQ(cls, "Exception");
    EXPECT_EQ(msg, "<TClass_Teste.Consultar> falhou");

    // A server failure while updating: the method name carries the entry being bound.
    obj.SQL_Update() = "update tb_upd set ";
    // inexistente is not a column of tb_upd, so the server rejects the statement.
    obj.Add_Campo_Update("inexistente", "", "v", SQL_TEXTO);
    obj.SQL_Update() += " where id=:id";
    obj.Add_Campo_Update("", "", "1", SQL_INTEIRO);
    std::tie(cls, msg) = captureBase([&] { obj.Execute_Update(2); });
    EXPECT_EQ(cls, "EMyErro_DataBase");
    EXPECT_TRUE(msg.startsWith("<TClass_Teste.Execute_Update=> ")) << msg.toStdString();
    EXPECT_TRUE(msg.contains("inexistente")) << msg.toStdString();

    // Still a database failure after climbing through a second business method.
    std::tie(cls, msg) = captureBase([&] { obj.Metodo("Gravar", [&] { obj.Execute_Update(2); }); });
    EXPECT_EQ(cls, "EMyErro_DataBase");
    EXPECT_TRUE(msg.startsWith("<TClass_Teste.Gravar> <TClass_Teste.Execute_Update=> ")) << msg.toStdString();

    std::tie(cls, msg) =
        captureBase([&] { obj.Metodo("Ler", [] { throw EZSQLException("Lost connection", 2013); }); });
    EXPECT_EQ(cls, "EMyErro_DataBase");
    EXPECT_EQ(msg, "<TClass_Teste.Ler> Lost connection");

    // A bad channel fails in the host library: reported as a database failure of the method.
    std::tie(cls, msg) = captureBase([&] { TClass_Teste(9).Tabela_Existe("tb_upd"); });
    EXPECT_EQ(cls, "EMyErro_DataBase");
    EXPECT_TRUE(msg.startsWith("<TClass_Teste.Tabela_Existe> ")) << msg.toStdString();
}

// For Codigo_Invalido, empty, blank, non-digit, signed and decimal texts are invalid, as are "0"
// and "0000". A code with surrounding spaces and one with 13 digits are valid.
TEST_F(ClassBaseTest, SmallHelpers) {
    EXPECT_EQ(TClass_Base::BoolToStr01(true), "1");
    EXPECT_EQ(TClass_Base::BoolToStr01(false), "0");

    struct Caso {
        const char* codigo;
        bool invalido;
    };
    const Caso codigos[] = {{"", true},      {"   ", true},   {"12a", true},    {"0", true},
                            {"0000", true},  {"-1", true},    {"1.5", true},    {"1", false},
                            {" 12 ", false}, {"9999", false}, {"00000", false}, {"1234567890123", false}};
    for (const Caso& c : codigos) EXPECT_EQ(TClass_Base::Codigo_Invalido(c.codigo), c.invalido) << c.codigo;

    struct Tipo {
        const char* nome;
        int tipo;
    };
    // Type names fall into groups: texts 0, integers 1, date and datetime 2, timestamp and time 3,
    // decimal and float 4. Anything else, including double, blob, longtext and the upper-case
    // VARCHAR, gives 5, so the match is case-sensitive.
    const Tipo tipos[] = {{"varchar", 0},   {"char", 0},    {"text", 0},    {"int", 1},   {"smallint", 1},
                          {"mediumint", 1}, {"bigint", 1},  {"tinyint", 1}, {"date", 2},  {"datetime", 2},
                          {"timestamp", 3}, {"time", 3},    {"decimal", 4}, {"float", 4}, {"double", 5},
                          {"blob", 5},      {"VARCHAR", 5}, {"longtext", 5}};
    for (const Tipo& t : tipos) EXPECT_EQ(Get_TipoCampoMySQL(t.nome), t.tipo) << t.nome;

    // Get_NomeTipoMySQL drops the size in parentheses. Get_TamanhoCampoMySQL returns the first
    // number and writes the second into its out parameter, 0 when there is none. It returns 0 for
    // an enum list and for a type without a size.
    EXPECT_EQ(Get_NomeTipoMySQL("decimal(15,4)"), "decimal");
    EXPECT_EQ(Get_NomeTipoMySQL("text"), "text");
    int segundo = -1;
    EXPECT_EQ(Get_TamanhoCampoMySQL("decimal(15,4)", segundo), 15);
    EXPECT_EQ(segundo, 4);
    EXPECT_EQ(Get_TamanhoCampoMySQL("varchar(30)", segundo), 30);
    EXPECT_EQ(segundo, 0);
    EXPECT_EQ(Get_TamanhoCampoMySQL("enum('a','b')", segundo), 0);
    EXPECT_EQ(Get_TamanhoCampoMySQL("text", segundo), 0);
    EXPECT_EQ(segundo, 0);
}

// Extrai_URL returns "" on success and a status text otherwise. The scheme is optional,
// surrounding spaces are trimmed, and the port defaults to 80, https included. The directory is
// kept as written, trailing slash and all. A host with no path fails on the directory. A bad or
// empty port gives port 0 and the directory without its leading slash.
TEST_F(ClassBaseTest, ExtraiURL) {
    const QString semEndereco = QStringLiteral(
        "Não será possivel continuar o processo, o Quorvel está utilizando QuorNelvor e será necessário "
        "infomar "
        "um servidor WEB para sequenciamento. Parâmetros -> Parametros -> Guia \"Controle de Filial\"");
    struct Caso {
        const char* url;
        QString status;
        const char* servidor;
        int porta;
        const char* diretorio;
    };
    const Caso casos[] = {
        {"http://central:8080/seq", "", "central", 8080, "/seq"},
        {"http://central:8080/seq/", "", "central", 8080, "/seq/"},
        {"http://10.0.0.5/ids/web/", "", "10.0.0.5", 80, "/ids/web/"},
        {"https://central.rede.com.br/seq/", "", "central.rede.com.br", 80, "/seq/"},
        {"https://central:8443/seq", "", "central", 8443, "/seq"},
        {"central.rede.com.br/seq", "", "central.rede.com.br", 80, "/seq"},
        {"192.168.0.10:8080/seq", "", "192.168.0.10", 8080, "/seq"},
        {"  http://central/seq  ", "", "central", 80, "/seq"},
        {"http://central/", "Erro extraindo diretorio da URL ", "central", 80, ""},
        {"http://central", "Erro extraindo diretorio da URL ", "central", 80, ""},
        {"http://central:abc/seq", "Erro extraindo porta da URL seq", "central", 0, "seq"},
        {"http://central:/seq", "Erro extraindo porta da URL seq", "central", 0, "seq"},
        {"http:///seq", "Erro extraindo servidor da URL seq", "", 80, "seq"},
        {"", semEndereco, "", 80, ""},
        {"   ", semEndereco, "", 80, ""},
    };
    TClass_Teste obj(1);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.url);
        // The out parameters are preset to junk values to show that every path writes all three.
        QString servidor = "lixo", diretorio = "lixo";
        int porta = -1;
        EXPECT_EQ(obj.Extrai_URL(c.url, servidor, diretorio, porta), c.status);
        EXPECT_EQ(servidor, c.servidor);
        EXPECT_EQ(porta, c.porta);
        EXPECT_EQ(diretorio, c.diretorio);
    }
}

// The first call in a month inserts a row with occurrence 1, and a later call in the same month
// raises it to 2. A new month inserts another row, and est_ult_envio stays NULL throughout. Filial
// 0 is refused with a status and adds no row. Every one of the four calls, the refused one
// included, logs an INICIO line and a FIM line.
TEST_F(ClassBaseTest, UpdateEstatisticaInsertsThenIncrements) {
    TClass_Teste obj(3);
    const QString contar =
        "select concat(est_ocorrencia, '|', ifnull(est_ult_envio, 'NULL')) from scfest1 "
        "where est_fg = 4 and est_programa = 'mrq415' and est_funcao = 0 and est_mes = %1 and "
        "est_ano = 2026";
    EXPECT_EQ(obj.Update_EstatisticaQuorWare(4, "mrq415", QDate(2026, 3, 10), 0), "");
    EXPECT_EQ(mrqtest::queryValue(contar.arg(3)), "1|NULL");
    EXPECT_EQ(obj.Update_EstatisticaQuorWare(4, "mrq415", QDate(2026, 3, 31), 0), "");
    EXPECT_EQ(mrqtest::queryValue(contar.arg(3)), "2|NULL");
    EXPECT_EQ(obj.Update_EstatisticaQuorWare(4, "mrq415", QDate(2026, 4, 1), 0), "");
    EXPECT_EQ(mrqtest::queryValue(contar.arg(4)), "1|NULL");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from scfest1"), "2");

    EXPECT_EQ(obj.Update_EstatisticaQuorWare(0, "mrq415", QDate(2026, 3, 10), 0), "Falta informa FILIAL");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from scfest1"), "2");

    QFile log(Host_ArquivoLog());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString texto = QString::fromLatin1(log.readAll());
    EXPECT_EQ(texto.count("[Class_Base.Update_EstatisticaQuorWare] INICIO - Gravando Estatistica de Uso"), 4);
    EXPECT_EQ(texto.count("[Class_Base.Update_EstatisticaQuorWare] FIM - Gravando Estatistica de Uso"), 4);
}

// fromText reads up to three numeric components, ignores suffixes such as "-log" or "-MariaDB-…"
// and fills missing components with 0. Comparison goes component by component as numbers, so
// 10.11.6 ranks above 5.1.73 although it would sort below it as text.
TEST_F(ClassBaseTest, VersionComparesDottedComponents) {
    struct Caso {
        const char* texto;
        TVersaoMySQL versao;
    };
    const Caso casos[] = {{"5.0.51", {5, 0, 51}},
                          {"5.1.73-log", {5, 1, 73}},
                          {"4.1", {4, 1, 0}},
                          {"10.11.6-MariaDB-0+deb12u1", {10, 11, 6}}};
    for (const Caso& c : casos) EXPECT_EQ(TVersaoMySQL::fromText(c.texto), c.versao) << c.texto;
    EXPECT_LT(TVersaoMySQL::fromText("4.1"), TVersaoMySQL::fromText("5.0.51"));
    EXPECT_LT(TVersaoMySQL::fromText("5.0.51"), TVersaoMySQL::fromText("5.1.73"));
    EXPECT_LT(TVersaoMySQL::fromText("5.1.73"), TVersaoMySQL::fromText("10.11.6"));
    EXPECT_GE(TVersaoMySQL::fromText("10.11.6"), (TVersaoMySQL{5, 0, 0}));
    EXPECT_EQ(TVersaoMySQL::fromText("5.0.51").Texto(), "5.0.51");

    TClass_Teste obj(1);
    const TVersaoMySQL servidor = obj.Get_VersaoMySQL();
    // Get_VersaoMySQL must agree with the server's own version() text.
    EXPECT_EQ(servidor, TVersaoMySQL::fromText(mrqtest::queryValue("select version()")));
    EXPECT_GE(servidor, (TVersaoMySQL{10, 0, 0}));
}

// Get_ChavePrimaria lists the key columns in key order (c,a,b for tb_a) and returns empty for a
// table with only a unique key. Get_JoinChavePrimaria lowers table names (TB_A gives tb_a) and
// pairs the key columns both tables share, a and b, with "and"; it returns empty when none are
// shared. An unknown table raises EMyErro_DataBase.
TEST_F(ClassBaseTest, SchemaProbes) {
    TClass_Teste obj(2);
    EXPECT_TRUE(obj.Tabela_Existe("scfest1"));
    EXPECT_FALSE(obj.Tabela_Existe("tb_nenhuma"));

    EXPECT_EQ(obj.Get_ChavePrimaria("tb_a"), "c,a,b");
    EXPECT_EQ(obj.Get_ChavePrimaria("tb_sem_chave"), "");
    EXPECT_EQ(obj.Get_ChavePrimaria("scfest1"), "est_fg,est_programa,est_funcao,est_mes,est_ano");
    EXPECT_EQ(obj.Get_JoinChavePrimaria("TB_A", "tb_b"), "tb_a.a = tb_b.a and tb_a.b = tb_b.b");
    EXPECT_EQ(obj.Get_JoinChavePrimaria("tb_b", "tb_a"), "tb_b.a = tb_a.a and tb_b.b = tb_a.b");
    EXPECT_EQ(obj.Get_JoinChavePrimaria("tb_a", "tb_sem_chave"), "");
    const auto [cls, msg] = captureBase([&] { obj.Get_ChavePrimaria("tb_nenhuma"); });
    EXPECT_EQ(cls, "EMyErro_DataBase");
    EXPECT_TRUE(msg.startsWith("<TClass_Teste.Get_ChavePrimaria> ")) << msg.toStdString();
}

// The two paths differ only for int(11): information_schema gives precision 10 with length 0,
// while show columns gives length 11. A missing field returns "<.EOF.>" and leaves every field at
// its default, even the tamanho preset to 99.
TEST_F(ClassBaseTest, GetInfoByFieldOnBothServerPaths) {
    struct Caso {
        const char* campo;
        QString status;
        TReg_InfoCampo atual;   // information_schema (5.0 and later)
        TReg_InfoCampo antigo;  // show columns (older servers)
    };
    const Caso casos[] = {
        {"preco", "", {4, 0, 15, 4, "decimal(15,4)"}, {4, 0, 15, 4, "decimal(15,4)"}},
        {"nome", "", {0, 30, 0, 0, "varchar(30)"}, {0, 30, 0, 0, "varchar(30)"}},
        {"qtd", "", {1, 0, 10, 0, "int(11)"}, {1, 11, 0, 0, "int(11)"}},
        {"dia", "", {2, 0, 0, 0, "date"}, {2, 0, 0, 0, "date"}},
        {"nenhum", "<.EOF.>", {}, {}},
    };
    const QString schema = mrqtest::databaseName();
    TClass_Teste atual(1);
    TClass_ServidorAntigo antigo(1);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        // Each case runs on both objects, each compared with its own expected record.
        for (const auto& [obj, esperado] :
             {std::pair<TClass_Teste*, TReg_InfoCampo>{&atual, c.atual}, {&antigo, c.antigo}}) {
            TReg_InfoCampo info;
            info.tamanho = 99;
            EXPECT_EQ(obj->getInfoByField(schema, "tb_info", c.campo, info), c.status);
            EXPECT_EQ(info.tipo, esperado.tipo);
            EXPECT_EQ(info.tamanho, esperado.tamanho);
            EXPECT_EQ(info.precisao, esperado.precisao);
            EXPECT_EQ(info.escala, esperado.escala);
            EXPECT_EQ(info.tipoTexto, esperado.tipoTexto);
        }
    }
    // An empty table name and a blank field name are each refused with their own text. The schema
    // is required only on the current path; the old path succeeds without one.
    TReg_InfoCampo info;
    EXPECT_EQ(atual.getInfoByField(schema, "", "nome", info),
              "Falta informar o nome da tabela para a consulta.");
    EXPECT_EQ(atual.getInfoByField(schema, "tb_info", " ", info),
              "Falta informar o nome do campo da tabela para a consulta.");
    EXPECT_EQ(atual.getInfoByField("", "tb_info", "nome", info), "Falta informar o schema para a consulta.");
    // Older servers need no schema.
    EXPECT_EQ(antigo.getInfoByField("", "tb_info", "nome", info), "");
}

}  // namespace
