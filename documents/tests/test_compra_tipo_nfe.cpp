// The type change of an entry note on a real database: every row of a fixture note (header,
// items, taxes, fractions, tax entries, Simples credit, information rows, lot movements) is
// rewritten under the new type and nothing else moves; incompatible kinds and a missing note stop
// before anything changes; and a failure in the middle reports itself, so that the caller's
// rollback leaves the note as it was.
#include <gtest/gtest.h>

#include "documents/tests/NotaCompraTeste.h"
#include "documents/tests/NotaTransferenciaTeste.h"
#include "documents/uClass_Transferencia.h"
#include "framework/PoliticaCaixas.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilDLL.h"
#include "testing/Printers.h"

namespace {

using C = TOperacaoCompra;
using namespace notacompra;

// Tables the change touches, the column that holds the type code and what marks an entry-side row.
struct TabelaTipo {
    QString tabela, coluna, entrada;
};
const QList<TabelaTipo> kTipos = {{"estlct1c", "lct_tipo", "1"},
                                  {"estlct4c", "lct_tipo", "1"},
                                  {"estlct2c", "lct_tipo", "1"},
                                  {"estlct3c", "lct_tipo", "1"},
                                  {"estlct6c", "lct_tipo", "1"},
                                  {"estfracaolct", "lct_tipo", "1"},
                                  {"estlctcredsimples", "lct_tipo", "lct_base_oper=1"},
                                  {"cprinf2", "cpr_tipo", "1"},
                                  {"cprinf2aux", "cpr_tipo", "1"},
                                  {"lctcfop", "lct_tipo", "lct_base_oper=1"},
                                  {"lcticms", "lct_tipo", "lct_base_oper=1"},
                                  {"lctfcp", "lct_tipo", "lct_base_oper=1"},
                                  {"lctdesoneracao", "lct_tipo", "lct_base_oper=1"},
                                  {"lcticmsefetivo", "lct_tipo", "lct_base_oper=1"},
                                  {"lotmov", "mov_tipo", "mov_base_oper=1"}};

// The rows of a table, the type code `de` of the entry-side rows read as `para`.
QStringList LinhasComTipo(const TabelaTipo& t, int de, int para) {
    const QString tabela = t.tabela;
    const QString troca =
        QStringLiteral("if(`%1`=%2 and %3, %4, `%1`)").arg(t.coluna).arg(de).arg(t.entrada).arg(para);
    const QString colunas = mrqtest::queryValue(
        "select group_concat(if(column_name='" + t.coluna + "', '" + troca +
        "', concat('ifnull(`', column_name, '`, ''<null>'')')) order by "
        "ordinal_position) from information_schema.columns where table_schema=database() and table_name='" +
        tabela + "'");
    return mrqtest::queryColumn("select concat_ws('|', " + colunas + ") from " + tabela + " order by 1");
}

class CompraTipoNFe : public ::testing::Test {
protected:
    void SetUp() override {
        PreparaBase();
        mrqtest::clearTables({"lcticmsefetivo", "trninf1"});
        mrqtest::execSql("drop trigger if exists falha_estlct3c");
        chave_ = Capa(C::PreCompraPorTransfNFe);
        chaveTransf_ = {12, 900, TipoOperacaoTransf::TransferenciaNFe, "--"};
        posta(Capa(C::PreCompraPorTransfNFe));
        posta(Capa(C::Compra, 5555));  // another note of the supplier: never touched
        const QString k17 = "7, 1, 17, 4321, '01', %1, 500";
        for (int seq : {1, 2}) {
            const QString k = k17.arg(seq);
            mrqtest::execSql(
                "insert into lctcfop (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, "
                "lct_codigo_participante, lct_cfop_lcto, lct_cst_csosn) values (" +
                k + ", 1152, 60)");
            mrqtest::execSql(
                "insert into lcticms (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, "
                "lct_codigo_participante, lct_valor_bc, lct_perc, lct_valor_icms) values (" +
                k + ", 100, 18, 18)");
            mrqtest::execSql(
                "insert into lctfcp (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, "
                "lct_codigo_participante, lct_valor_bc, lct_perc_fcp, lct_valor_fcp) values (" +
                k + ", 100, 2, 2)");
            mrqtest::execSql(
                "insert into lcticmsefetivo (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, "
                "lct_seq, lct_codigo_participante, lct_base, lct_aliquota, lct_valor) values (" +
                k + ", 100, 12, 12)");
        }
        mrqtest::execSql(
            "insert into lctdesoneracao (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, "
            "lct_codigo_participante, lct_valor_desoneracao, lct_codigo_motivo) values (" +
            k17.arg(2) + ", 3.5, 9)");
        // The same entries of the other note, and of a sale-side note of the same number and type.
        mrqtest::execSql(
            "insert into lctcfop (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, "
            "lct_codigo_participante, lct_cfop_lcto) values (7, 1, 1, 5555, '01', 1, 500, 1102), "
            "(7, 0, 17, 4321, '01', 1, 0, 5102)");
        mrqtest::execSql(
            "insert into cprinf1 values (7, 17, 4321, 500, '01', 0, '0012010000090000'), (7, 17, 4321, 500, "
            "'01', 4, "
            "'livre'), (7, 17, 4321, 500, '01', 10, '09/12/2026'), (7, 1, 5555, 500, '01', 4, 'outra');"
            "insert into cprinf2 values (7, 17, 4321, '01', 1, 500, 1, '2#Vencimento');"
            "insert into cprinf2aux values (7, 17, 4321, '01', 2, 500, 6, 'x');"
            "insert into lotmov (mov_fg, mov_base_oper, mov_nota, mov_tipo, mov_serie, mov_cod_forn, "
            "mov_codigo, "
            "mov_seq_in_nf, mov_lote, mov_qtde_lote) values (7, 1, 4321, 17, '01', 500, 100, 1, 'L1', 12), "
            "(7, 0, 4321, 17, '01', 500, 100, 1, 'L1', 12);"
            "insert into trninf1 (trn_fg, trn_tipo, trn_nota, trn_operacao, trn_str_info) values (12, 9, "
            "900, 0, "
            "'antiga'), (12, 9, 900, 5, '1'), (12, 9, 901, 0, 'outra')");
        ASSERT_EQ(TClass_Transferencia::Get_NumTipo(chaveTransf_.Tipo), 9);
    }
    void TearDown() override {
        Desfazer_TransacaoAberta();
        mrqtest::execSql("drop trigger if exists falha_estlct3c");
    }

    // Header, two items with their fractions and taxes (Simples credit and information 3 included).
    void posta(const TReg_ESTLCT1c& capa) {
        TClass_Compra compra(1);
        TransacaoHost t;
        QString st;
        compra.Lancar_CapaNota_Fiscal(capa, false, st, true);
        Confere(st);
        for (int seq : {1, 2}) {
            TReg_ESTLCT2c item = Item(seq, seq == 1 ? 100 : 101);
            compra.Lancar_ItensNota_Fiscal(capa, item, st);
            Confere(st);
            TReg_ESTLCT3c t3 = Tributo(capa, seq);
            t3.AliqFCP = t3.ValorFCP = t3.ValorFCPST = Currency();
            compra.Lancar_InfoTributoNota_Fiscal(capa, t3, st);
            Confere(st);
        }
        t.Commit();
    }

    QString muda(C antigo, C novo) {
        TReg_ChaveCompra chave = chave_;
        chave.Tipo = antigo;
        TClass_Compra compra(1);
        QString st = "x";
        compra.Atualiza_TiposNFe(chave, chaveTransf_, antigo, novo, st);
        EXPECT_EQ(Executa_SQL_Retorna(2, "select @@foreign_key_checks as fk", "fk"), "1")
            << "switched back on";
        return st;
    }

    TReg_ChaveCompra chave_;
    TReg_ChaveTransf chaveTransf_;
};

TEST_F(CompraTipoNFe, EveryRowOfTheNoteMovesToTheNewType) {
    std::map<QString, QStringList> esperado;
    for (const TabelaTipo& t : kTipos) esperado[t.tabela] = LinhasComTipo(t, 17, 8);
    const QStringList nsu = Linhas("nsu_to_key");
    const QString fg = ParametrosHost::Texto(ParametroHost::FilialFisica);
    const QString marcas = "select count(*) from replic.querygerada where qry_fg='" + fg + "'";
    const int marcasAntes = mrqtest::queryValue(marcas).toInt();

    TransacaoHost t;
    ASSERT_EQ(muda(C::PreCompraPorTransfNFe, C::PreCompraPorTransf), "");
    t.Commit();

    for (const TabelaTipo& t : kTipos) {
        EXPECT_EQ(Linhas(t.tabela), esperado[t.tabela]) << t.tabela.toStdString();
        EXPECT_EQ(mrqtest::queryValue("select count(*) from " + t.tabela + " where " + t.coluna + "=17 and " +
                                      t.entrada),
                  "0")
            << t.tabela.toStdString();
    }
    // The links: the transfer note holds the new entry key, the entry the transfer's; the reception
    // date survives and the other information of the note goes.
    EXPECT_EQ(Linhas("trninf1"), QStringList({"12|9|900|--|0|7@8@4321@500@01", "12|9|901|--|0|outra"}));
    EXPECT_EQ(Linhas("cprinf1"), QStringList({"7|1|5555|500|01|4|outra", "7|8|4321|500|01|0|00120900000900",
                                              "7|8|4321|500|01|10|09/12/2026"}));
    EXPECT_EQ(Linhas("nsu_to_key"), nsu) << "no new pendency for a pre-entry";
    // The foreign-key switch went to the replicas before each group of statements and back at the end.
    EXPECT_GE(mrqtest::queryValue(marcas).toInt() - marcasAntes, 9);
    EXPECT_EQ(mrqtest::queryValue("select qry_query from replic.querygerada where qry_fg='" + fg +
                                  "' order by qry_data desc, qry_query desc limit 1"),
              "set foreign_key_checks=1");
}

TEST_F(CompraTipoNFe, AnyCompatibleNewTypeMovesTheWholeNote) {
    // Pre-entry to purchase by transfer: the header now queues its pendency.
    std::map<QString, QStringList> esperado;
    for (const TabelaTipo& t : kTipos) esperado[t.tabela] = LinhasComTipo(t, 17, 2);
    TransacaoHost t;
    ASSERT_EQ(muda(C::PreCompraPorTransfNFe, C::CompraPorTransf), "");
    t.Commit();
    for (const TabelaTipo& x : kTipos)
        EXPECT_EQ(Linhas(x.tabela), esperado[x.tabela]) << x.tabela.toStdString();
    EXPECT_EQ(mrqtest::queryValue("select count(*) from nsu_to_key where ntk_info_key like '%<lct_tipo=2>%'"),
              "1");

    // And back to the NF-e pre-entry: the tax records follow the note instead of stopping it.
    for (const TabelaTipo& t : kTipos) esperado[t.tabela] = LinhasComTipo(t, 2, 17);
    TransacaoHost t2;
    ASSERT_EQ(muda(C::CompraPorTransf, C::PreCompraPorTransfNFe), "");
    t2.Commit();
    for (const TabelaTipo& x : kTipos)
        EXPECT_EQ(Linhas(x.tabela), esperado[x.tabela]) << x.tabela.toStdString();
}

TEST_F(CompraTipoNFe, RefusalsBeforeAnythingChanges) {
    const auto antes = notateste::Retrato();
    struct Caso {
        C antigo, novo;
        QString esperado;
    };
    const QString incompativel = QStringLiteral(
        "A solicitação de atualização de tipo de nota não foi possível pois os tipos são incompativeis.");
    const Caso casos[] = {
        {C::Compra, C::PreCompraPorTransf, incompativel},
        {C::PreCompraPorTransfNFe, C::DevMerc, incompativel},
        {C::PreCompraPorTransf, C::CompraPorTransf, "Falha ao consultar a nota: 4321 Tipo: 8"}};
    for (const Caso& c : casos) {
        TransacaoHost t;
        EXPECT_EQ(muda(c.antigo, c.novo), c.esperado);
        t.Commit();
        EXPECT_EQ(notateste::Retrato(), antes) << c.esperado.toStdString();
    }
}

TEST_F(CompraTipoNFe, FailureInTheMiddleIsReportedAndRollsBackWhole) {
    // The server refuses the rewritten tax rows: the header and the items are already rewritten.
    mrqtest::execSql(
        "create trigger falha_estlct3c before insert on estlct3c for each row begin if new.lct_tipo = 8 "
        "then signal sqlstate '45000' set message_text = 'falha forçada'; end if; end");
    const auto antes = notateste::Retrato();
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(QString()));
    PoliticaCaixas::LimparTranscricao();
    QString st;
    {
        TransacaoHost t;
        st = muda(C::PreCompraPorTransfNFe, C::PreCompraPorTransf);
        EXPECT_EQ(mrqtest::queryValue("select count(*) from estlct1c where lct_tipo=17"), "1")
            << "outside the transaction nothing shows yet";
        // The caller rolls back on a status that is not empty.
    }
    EXPECT_TRUE(st.startsWith("Atualiza_TiposNFe: ")) << st.toStdString();
    EXPECT_TRUE(st.contains("falha forçada")) << st.toStdString();
    ASSERT_EQ(PoliticaCaixas::Transcricao().size(), 1) << "the failure is shown once";
    EXPECT_EQ(notateste::Retrato(), antes);
}

}  // namespace
