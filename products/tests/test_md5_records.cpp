// Row and table marks of the PAF-ECF tables: a table without its mark column is left alone, a
// row mark is the MD5 of its columns (null as empty), and the table mark follows the program's own
// changes only while it still matches the table.

#include <gtest/gtest.h>

#include <QFile>

#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "framework/TransacaoHost.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_MD5RecordsPAF.h"
#include "products/uClass_Produto.h"
#include "testing/TestEnvironment.h"

TEST(MD5RecordsPAF, RowAndTableMarks) {
    mrqtest::useDatabase();
    // estcad (code 1) has no mark column: nothing changes. Only once the probe has said so is
    // the column known to be missing (a posting then skips its conditions).
    EXPECT_FALSE(TClass_MD5RecordsPAF::SemCampoMD5Conhecido(1));
    QString status = "--";
    TClass_MD5RecordsPAF::GravarAlterarMD5(1, {"cad_codigo=\"1\""}, true, status);
    EXPECT_EQ(status, "");
    EXPECT_TRUE(TClass_MD5RecordsPAF::SemCampoMD5Conhecido(1));

    mrqtest::execSql(
        "alter table estcad1 add cad_md5_record varchar(32) null;"
        "create table if not exists pafmd5tables (tab_tabela varchar(30) primary key, tab_md5 varchar(32));"
        "delete from estcad1; delete from pafmd5tables;"
        "insert into estcad1 (cad_fg, cad_codigo, cad_qtde_estoque) values (1, 10, 5), (1, 11, 7);");
    const QString expr = mrqtest::queryValue(
        "select group_concat(concat('if(', column_name, ' is null, \"\", ', column_name, ')')"
        " order by ordinal_position separator ',') from information_schema.columns"
        " where table_schema = database() and table_name = 'estcad1'"
        " and column_name not like '%md5_record%'");
    const QString marcaTabela =
        "select md5(group_concat(concat_ws('-', cad_md5_record) separator ',')) from estcad1 where "
        "cad_md5_record is "
        "not null";

    // First change: the row mark and, with no stored table mark yet, the table mark.
    TClass_MD5RecordsPAF::GravarAlterarMD5(2, {"cad_fg=\"1\"", "cad_codigo=\"10\""}, true, status);
    EXPECT_EQ(status, "");
    EXPECT_FALSE(TClass_MD5RecordsPAF::SemCampoMD5Conhecido(2));
    const QString esperado =
        mrqtest::queryValue("select md5(concat(" + expr + ")) from estcad1 where cad_codigo = 10");
    EXPECT_EQ(mrqtest::queryValue("select cad_md5_record from estcad1 where cad_codigo = 10"), esperado);
    EXPECT_EQ(mrqtest::queryValue("select cad_md5_record from estcad1 where cad_codigo = 11"), "");
    EXPECT_EQ(mrqtest::queryValue("select tab_md5 from pafmd5tables where tab_tabela = 'estcad1'"),
              mrqtest::queryValue(marcaTabela));

    // A row changed outside the program: the next own change does not hide it.
    mrqtest::execSql("update estcad1 set cad_md5_record = 'x' where cad_codigo = 10");
    const QString guardada = mrqtest::queryValue("select tab_md5 from pafmd5tables");
    TClass_MD5RecordsPAF::GravarAlterarMD5(2, {"cad_fg=\"1\"", "cad_codigo=\"11\""}, true, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(mrqtest::queryValue("select tab_md5 from pafmd5tables"), guardada);
    EXPECT_EQ(mrqtest::queryValue("select length(cad_md5_record) from estcad1 where cad_codigo = 11"), "32");

    EXPECT_THROW(TClass_MD5RecordsPAF::GetTabelaByOperacao(16), Exception);
    EXPECT_EQ(TClass_MD5RecordsPAF::GetNomeCampoMD5ByOperacao(12), "icm_md5_record");
}

// Runs after RowAndTableMarks: estcad1 carries its mark column and pafmd5tables its stored mark.
TEST(MD5RecordsPAF, CurrentAndStoredMarksAndTheColumnExpression) {
    mrqtest::useDatabase();
    const QString expr = mrqtest::queryValue(
        "select group_concat(concat('if(', column_name, ' is null, \"\", ', column_name, ')')"
        " order by ordinal_position separator ',') from information_schema.columns"
        " where table_schema = database() and table_name = 'estcad1'"
        " and column_name not like '%md5_record%' and upper(column_name) <> 'DATE_INS_UPD'");
    EXPECT_EQ(TClass_MD5RecordsPAF::GetCamposMD5(2), "concat(" + expr + ")");
    EXPECT_TRUE(TClass_MD5RecordsPAF::HasTabelaMD5());

    QString marca = "--";
    TClass_MD5RecordsPAF::GetMD5_Atual(2, {"cad_fg=\"1\"", "cad_codigo=\"11\""}, marca);
    EXPECT_EQ(marca,
              mrqtest::queryValue("select md5(concat(" + expr + ")) from estcad1 where cad_codigo = 11"));
    TClass_MD5RecordsPAF::GetMD5_Atual(1, {"cad_codigo=\"11\""}, marca);  // no mark column
    EXPECT_EQ(marca, "");
    // A failure is shown, not raised, and leaves the mark empty.
    PoliticaCaixas::LimparTranscricao();
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(""));
    TClass_MD5RecordsPAF::GetMD5_Atual(2, {"sem_coluna=1"}, marca);
    EXPECT_EQ(marca, "");
    const auto t = PoliticaCaixas::Transcricao();
    ASSERT_EQ(t.size(), 1);
    EXPECT_TRUE(t[0].caixa.texto.contains("Erro em \"GetMD5_Atual\" (2): Unknown column"))
        << t[0].caixa.texto.toStdString();

    TClass_MD5RecordsPAF::GetMD5_Table_Atual(2, marca);
    EXPECT_EQ(marca,
              mrqtest::queryValue("select md5(group_concat(concat_ws('-', cad_md5_record) separator ','))"
                                  " from estcad1 where cad_md5_record is not null"));
    EXPECT_EQ(marca.size(), 32);
    TClass_MD5RecordsPAF::GetMD5_Table_Ultimo(2, marca);
    EXPECT_EQ(marca, mrqtest::queryValue("select tab_md5 from pafmd5tables where tab_tabela = 'estcad1'"));
    TClass_MD5RecordsPAF::GetMD5_Table_Ultimo(0, marca);  // no stored mark of estped
    EXPECT_EQ(marca, "");
}

// A server error at each statement of a row's marking in turn: a mark that could not be read is
// never written (an empty mark would read as a row changed outside the program), the skipped write
// is in the host log, and only a marking that wrote all it had to answers "".
TEST(MD5RecordsPAF, AMarkThatCouldNotBeReadIsNeverWritten) {
    mrqtest::useDatabase();
    mrqtest::execSql(
        "alter table estcad1 add column if not exists cad_md5_record varchar(32) null;"
        "create table if not exists pafmd5tables (tab_tabela varchar(30) primary key, tab_md5 varchar(32));");
    const QStringList condicoes = {"cad_fg=\"1\"", "cad_codigo=\"20\""};
    const auto inicial = [&] {
        mrqtest::execSql(
            "delete from estcad1; delete from pafmd5tables;"
            "insert into estcad1 (cad_fg, cad_codigo, cad_qtde_estoque) values (1, 20, 5), (1, 21, 7);");
        QString st;
        TClass_MD5RecordsPAF::GravarAlterarMD5(2, condicoes, true, st);
        TClass_MD5RecordsPAF::GravarAlterarMD5(2, {"cad_fg=\"1\"", "cad_codigo=\"21\""}, true, st);
        ASSERT_EQ(st, "");
        // A posting moved the stock: the row's mark is due again.
        mrqtest::execSql("update estcad1 set cad_qtde_estoque = 4 where cad_codigo = 20");
    };
    const QString marcaLinha = "select ifnull(cad_md5_record, 'null') from estcad1 where cad_codigo = 20";
    const QString marcaTabela =
        "select ifnull(tab_md5, 'null') from pafmd5tables where tab_tabela = 'estcad1'";

    // Without a fault: the marks the row and the table hold after a sound marking.
    inicial();
    const QString linhaAntes = mrqtest::queryValue(marcaLinha),
                  tabelaAntes = mrqtest::queryValue(marcaTabela);
    QString status = "--";
    TClass_MD5RecordsPAF::GravarAlterarMD5(2, condicoes, true, status);
    ASSERT_EQ(status, "");
    const QString linhaDepois = mrqtest::queryValue(marcaLinha),
                  tabelaDepois = mrqtest::queryValue(marcaTabela);
    ASSERT_NE(linhaDepois, linhaAntes);
    ASSERT_NE(tabelaDepois, tabelaAntes);

    int leiturasFalhas = 0;
    for (int alvo = 1;; ++alvo) {
        ASSERT_LT(alvo, 50) << "a marking that never ends";
        SCOPED_TRACE("statement " + std::to_string(alvo));
        inicial();
        QStringList enviados;
        Host_SetGanchoComando([&](const Host_Comando& c) { enviados << c.texto(); });
        PoliticaCaixas::LimparRoteiro();
        PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(""));
        QFile log(Host_ArquivoLog());
        const qint64 tamanhoLog = log.size();
        Host_FalharComando(alvo);
        status = "--";
        TClass_MD5RecordsPAF::GravarAlterarMD5(2, condicoes, true, status);
        Host_SetGanchoComando({});
        if (Host_FalharComando(0) > 0) {  // ran out of statements: the sound marking again
            EXPECT_EQ(status, "");
            EXPECT_EQ(mrqtest::queryValue(marcaLinha), linhaDepois);
            EXPECT_EQ(mrqtest::queryValue(marcaTabela), tabelaDepois);
            EXPECT_GE(alvo, 5);
            break;
        }
        EXPECT_EQ(PoliticaCaixas::Pendentes(), 0) << "the failure is shown once";
        EXPECT_NE(status, "") << "a failure reported as success";
        const QString linha = mrqtest::queryValue(marcaLinha), tabela = mrqtest::queryValue(marcaTabela);
        EXPECT_TRUE(linha == linhaAntes || linha == linhaDepois) << linha.toStdString();
        EXPECT_TRUE(tabela == tabelaAntes || tabela == tabelaDepois) << tabela.toStdString();
        // A mark left behind is not written later on the strength of a failed read.
        const QString falhou = enviados.value(alvo - 1);
        ASSERT_FALSE(falhou.isEmpty());
        const bool leitura = !falhou.startsWith("update") && !falhou.startsWith("insert");
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        log.seek(tamanhoLog);
        const QString novas = QString::fromLatin1(log.readAll());  // the host log is Windows-1252
        EXPECT_EQ(novas.contains(QString::fromUtf8("não gravada: não foi possível calculá-la")), leitura)
            << falhou.toStdString() << "\n"
            << novas.toStdString();
        if (leitura) ++leiturasFalhas;
        if (falhou.startsWith("select md5(concat(")) {
            EXPECT_EQ(linha, linhaAntes) << "the row's mark left as it was";
            EXPECT_TRUE(novas.contains(QString::fromUtf8("Marca MD5 do registro de estcad1 não gravada")));
        }
    }
    // The two table marks, the stored one, the row's, and the table mark stored at the end.
    EXPECT_GE(leiturasFalhas, 5);
}

// Runs after RowAndTableMarks: estcad1 carries its mark column. The stock posting changes the
// branch row and its mark cannot be computed (the server fails one of the marking's reads): the
// posting raises with the cause, shows nothing of its own, and its transaction rolls back whole.
TEST(MD5RecordsPAF, StockPostingWhoseMarkCannotBeComputedIsNotCommitted) {
    mrqtest::useDatabase();
    ParametrosHost::Definir(ParametroHost::FilialLogada, "1");
    ParametrosHost::Definir(ParametroHost::SerieNaChave, "0");
    ParametrosHost::Definir(ParametroHost::ChaveLongaRazao, "0");
    for (const char* leitura : {"select md5(concat(", "set group_concat_max_len", "select tab_md5"}) {
        SCOPED_TRACE(leitura);
        mrqtest::clearTables({"estcad", "estcad1", "estcad2", "estcadf_popular", "estbar", "esttdp", "ligaux",
                              "estraz", "estraz2", "estsld", "scflog", "pafmd5tables"});
        mrqtest::execSql(
            "insert into esttdp (tdp_tipo_produto, tdp_grupo_principal) values (1, 1);"
            "insert into estcad (cad_codigo, cad_cod_barra, cad_descricao, cad_tipo_produto) values"
            " (100, '7891000100103', 'DIPIRONA 500MG', 1);"
            "insert into ligaux (aux_codigo, aux_tipo, aux_auxiliar) values (100, 0, 1);"
            "insert into estcad1 (cad_fg, cad_codigo, cad_qtde_estoque, cad_pcusto, cad_pconsumo, "
            "cad_pfabrica,"
            " cad_custo_medio, cad_data_vecto, cad_tributacao) values"
            " (1, 100, 500, 3.10, 6.99, 5.20, 10, '06/2027', 1);");
        const QString antes = mrqtest::queryValue(
            "select concat_ws('|', cad_qtde_estoque, ifnull(cad_md5_record, 'null'), (select count(*) from "
            "estraz), (select count(*) from pafmd5tables)) from estcad1");
        TClass_Produto produto(1);
        QString status;
        produto.Consultar("100", false, 0, status);
        ASSERT_EQ(status, "");
        TReg_ESTRAZ r;
        r.FG = 1;
        r.Codigo = 100;
        r.Hora = "14:25:36";
        r.Documento = "1234567890123";
        r.Operacao = 1;
        r.NatOper = 5152;
        r.Vendedor = 7;
        r.CliForn = "22";
        r.VlrUnit = Currency::fromRaw(69900);
        r.Serie = "1";
        r.Sinal = 1;
        r.Data = QDateTime(QDate(2026, 12, 10), QTime(14, 25, 36));
        bool falhou = false;
        Host_SetGanchoComando([&](const Host_Comando& c) {
            if (!falhou && c.texto().startsWith(QLatin1String(leitura))) {
                falhou = true;
                Host_FalharComando(1);
            }
        });
        PoliticaCaixas::LimparRoteiro();
        PoliticaCaixas::LimparTranscricao();
        QString mensagem = "<nada>";
        {
            TransacaoHost t;
            status = "--";
            try {
                produto.Processar_Quantidade(3, r, 1, false, status);
                if (status.isEmpty()) t.Commit();
            } catch (const std::exception& e) {
                mensagem = QString::fromUtf8(e.what());
            }
        }
        Host_SetGanchoComando({});
        ASSERT_TRUE(falhou) << status.toStdString() << " " << mensagem.toStdString();
        const QString texto = mensagem + " / " + status;
        EXPECT_TRUE(texto.contains(
            QString::fromUtf8("A marca de integridade (MD5) da tabela estcad1 não pôde ser calculada")))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains("Falha simulada pelo teste")) << texto.toStdString();
        EXPECT_TRUE(PoliticaCaixas::Transcricao().isEmpty())
            << "told by the posting, not by a box of its own";
        EXPECT_EQ(
            mrqtest::queryValue(
                "select concat_ws('|', cad_qtde_estoque, ifnull(cad_md5_record, 'null'), (select count(*) "
                "from estraz), (select count(*) from pafmd5tables)) from estcad1"),
            antes);
        EXPECT_FALSE(Em_Transacao());
    }
}
