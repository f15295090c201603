// The fiscal-printer register (enciphered columns read by their seeds, kinds, lenient and strict
// numbers, the PAF serial under its switch, the list and its index), the PAF-ECF versions of the
// logged branch with their caches, and the day-movement flag of StatusPDV.ini.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "consumer_fiscal/UtilMovDia_ECF_20.h"
#include "consumer_fiscal/uClass_HomologacaoECF.h"
#include "consumer_fiscal/uClass_PAF_ECF.h"
#include "framework/IniFile.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "framework/UtilCompactacao.h"
#include "framework/UtilDLL_Certificado.h"
#include "platform/host/Exception.h"
#include "testing/Printers.h"
#include "testing/TestEnvironment.h"

namespace {

QString cifra(const QString& texto, std::uint8_t semente) {
    return Criptografa_String(true, texto, semente, true);
}

class RegistroECF : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"mapecf"});
        ParametrosHost::Definir(ParametroHost::LeSeriePAF, "0");
        ecf = std::make_unique<TClass_HomologacaoECF>(1);
    }
    // Two printers: one with every column set, the enciphered ones under their seeds; one with
    // plain values and unreadable numbers.
    static void insereDuas() {
        mrqtest::execSql(
            QString("insert into mapecf (ecf_serie_ecf, ecf_num_serie_paf, ecf_tipo_ecf, ecf_marca_ecf,"
                    " ecf_modelo_ecf, ecf_versao_sb, ecf_data_sb, ecf_hora_sb, ecf_letra_leitura_mf,"
                    " ecf_codigo_ecf_nacional, ecf_numero_sequencial_ecf, ecf_ativa, ecf_autenticacao_soft,"
                    " ecf_seq_import_file, ecf_soma_diario, ecf_coo_ultimo_cupom_fiscal, ecf_cro_atual,"
                    " ecf_dia_aberto, ecf_idx_driver, ecf_terminal_liberado, ecf_porta_com, ecf_fg,"
                    " ecf_num_credenciado) values"
                    " ('%1', 'PAF-77', 'ecf-mr', 'BEMATECH', 'MP-4000', '01.00.02', '2019-03-04', '10:20:30',"
                    "  ' ', '081203', 4, '1', '%2', '%3', '%4', 1234, 9, '1', 2, '%5', 3, 7, 'CRED-1'),"
                    " ('PLANO9', '', 'ECF-PDV', 'DARUMA', '', '', null, '', '', '', null, 'S', 'texto',"
                    "  'x', '12.34', null, null, '0', 0, '', 1, 7, '')")
                .arg(cifra("BE091010100011250347", kSementeSerieECF),
                     cifra("a1b2c3", kSementeAutenticacaoECF), cifra("15", kSementeSeqImportECF),
                     cifra("1049.90", kSementeSomaDiarioECF), cifra("CAIXA01", kSementeTerminalECF)));
    }
    std::unique_ptr<TClass_HomologacaoECF> ecf;
};

TEST_F(RegistroECF, LoadsEveryRowWithItsConversions) {
    QString status;
    ecf->CarregaLista_MAPECF(status);
    EXPECT_EQ(status, "<.EOF.>");
    EXPECT_EQ(ecf->Get_QtdeLista_MAPECF(), 0);

    insereDuas();
    ecf->CarregaLista_MAPECF(status);
    EXPECT_EQ(status, "");
    ASSERT_EQ(ecf->Get_QtdeLista_MAPECF(), 2);
    TReg_MAPECF a, b;
    ecf->Get_ItemLista_MAPECF(0, a, status);
    EXPECT_EQ(status, "");
    ecf->Get_ItemLista_MAPECF(1, b, status);
    if (a.SerieECF == "PLANO9") std::swap(a, b);  // in the order the server lists them

    EXPECT_EQ(a.SerieECF, "BE091010100011250347");
    EXPECT_EQ(a.NumSeriePAF, "");  // switch off
    EXPECT_EQ(a.TipoECF, 2);       // "ecf-mr" in lower case
    EXPECT_EQ(a.Marca, "BEMATECH");
    EXPECT_EQ(a.Modelo, "MP-4000");
    EXPECT_EQ(a.DataSB, QDate(2019, 3, 4));
    EXPECT_EQ(a.HoraSB, "10:20:30");
    EXPECT_EQ(a.CodigoECFNacional, "081203");
    EXPECT_EQ(a.NumeroSequencialECF, 4);
    EXPECT_TRUE(a.Ativa);
    EXPECT_EQ(a.AutenticacaoSoft, "a1b2c3");
    EXPECT_EQ(a.SeqImportFile, 15);
    EXPECT_EQ(a.SomaDiario, Currency::fromRaw(10499000));
    EXPECT_EQ(a.COOUltimoCupomFiscal, 1234);
    EXPECT_EQ(a.CROAtual, 9);
    EXPECT_TRUE(a.DiaAberto);
    EXPECT_EQ(a.IdxDriver, 2);
    EXPECT_EQ(a.TerminalLiberado, "CAIXA01");
    EXPECT_EQ(a.PortaCOM, 3);
    EXPECT_EQ(a.Filial, 7);
    EXPECT_EQ(a.NumCredenciado, "CRED-1");

    // Plain values are taken as stored; unreadable numbers take their defaults.
    EXPECT_EQ(b.SerieECF, "PLANO9");
    EXPECT_EQ(b.TipoECF, 1);
    EXPECT_FALSE(b.DataSB.isValid());
    EXPECT_EQ(b.NumeroSequencialECF, 1);
    EXPECT_FALSE(b.Ativa);  // only "1" is active
    EXPECT_EQ(b.AutenticacaoSoft, "texto");
    EXPECT_EQ(b.SeqImportFile, 0);
    EXPECT_EQ(b.SomaDiario, Currency::fromRaw(123400));
    EXPECT_EQ(b.COOUltimoCupomFiscal, 0);
    EXPECT_EQ(b.CROAtual, 0);
    EXPECT_EQ(b.TerminalLiberado, "");

    // Outside the list: the message and a cleared record.
    for (int indice : {2, -1}) {
        TReg_MAPECF fora = a;
        ecf->Get_ItemLista_MAPECF(indice, fora, status);
        EXPECT_EQ(status, "Indexador inválido") << indice;
        EXPECT_EQ(fora.SerieECF, "") << indice;
        EXPECT_EQ(fora.Filial, 0) << indice;
    }

    // A new load starts the list anew.
    mrqtest::execSql("delete from mapecf where ecf_serie_ecf = 'PLANO9'");
    ecf->CarregaLista_MAPECF(status);
    EXPECT_EQ(ecf->Get_QtdeLista_MAPECF(), 1);
}

TEST_F(RegistroECF, FindsAPrinterByItsPlainOrEncipheredSerial) {
    insereDuas();
    ParametrosHost::Definir(ParametroHost::LeSeriePAF, "1");
    QString status;
    TReg_MAPECF r;
    struct Caso {
        QString serie;
        QString status;
        QString marca;
    } casos[] = {
        {"BE091010100011250347", "", "BEMATECH"},
        {cifra("BE091010100011250347", kSementeSerieECF), "", "BEMATECH"},
        {"BE000", "<.EOF.>", ""},
        // A plain serial stored plain is not found: the register looks up the enciphered form.
        {"PLANO9", "<.EOF.>", ""},
    };
    for (const auto& c : casos) {
        ecf->Consultar_MAPECF(c.serie, status);
        ecf->Get_Registro_MAPECF(r);
        EXPECT_EQ(status, c.status) << c.serie.toStdString();
        EXPECT_EQ(r.Marca, c.marca) << c.serie.toStdString();
    }
    ecf->Consultar_MAPECF("BE091010100011250347", status);
    ecf->Get_Registro_MAPECF(r);
    EXPECT_EQ(r.NumSeriePAF, "PAF-77");  // switch on

    // The daily sum is read strictly: a stored text that is not an amount fails the query.
    mrqtest::execSql("update mapecf set ecf_soma_diario = 'doze' where ecf_fg = 7");
    try {
        ecf->Consultar_MAPECF("BE091010100011250347", status);
        ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("Consultar_MAPECF")) << e.what();
    }
    EXPECT_EQ(status, "--ERRO DEFAULT");
}

class VersoesPAF : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"scfinfo"});
        ParametrosHost::Definir(ParametroHost::FilialLogada, "3");
        TClass_PAF_ECF::Esquece_Versoes();
    }
    void TearDown() override { TClass_PAF_ECF::Esquece_Versoes(); }
};

TEST_F(VersoesPAF, RequirementVersionCodeOfTheLoggedBranch) {
    struct Caso {
        const char* versao;
        int codigo;
        bool maiorQue2;
    } casos[] = {{"2.06", 3, true}, {"2.05", 2, false}, {"2.04", 1, false},
                 {"", 1, false},    {"x", 1, false},    {"2.050", 2, false}};
    for (const auto& c : casos) {
        mrqtest::execSql(QString("delete from scfinfo; insert into scfinfo (inf_fg, inf_er_paf_ecf) values"
                                 " (3, '%1'), (4, '2.06')")
                             .arg(c.versao));
        TClass_PAF_ECF::Esquece_Versoes();
        EXPECT_EQ(TClass_PAF_ECF::Get_VersaoER(), c.codigo) << c.versao;
        EXPECT_EQ(TClass_PAF_ECF::VersaoER_MaiorQue(2), c.maiorQue2) << c.versao;
    }
    // Kept for the life of the module once read.
    mrqtest::execSql("update scfinfo set inf_er_paf_ecf = '2.06' where inf_fg = 3");
    EXPECT_EQ(TClass_PAF_ECF::Get_VersaoER(), 2);

    // Without the branch's row the code is 0 and is asked again.
    mrqtest::execSql("delete from scfinfo where inf_fg = 3");
    TClass_PAF_ECF::Esquece_Versoes();
    EXPECT_EQ(TClass_PAF_ECF::Get_VersaoER(), 0);
    mrqtest::execSql("insert into scfinfo (inf_fg, inf_er_paf_ecf) values (3, '2.06')");
    EXPECT_EQ(TClass_PAF_ECF::Get_VersaoER(), 3);
}

TEST_F(VersoesPAF, ProgramVersionText) {
    QString v;
    TClass_PAF_ECF::Get_VersaoPAF(v);
    EXPECT_EQ(v, "2.0");  // no row; the default is kept
    mrqtest::execSql("insert into scfinfo (inf_fg, INF_VERSAO_PAF) values (3, '3.1.7')");
    TClass_PAF_ECF::Get_VersaoPAF(v);
    EXPECT_EQ(v, "2.0");
    TClass_PAF_ECF::Esquece_Versoes();
    TClass_PAF_ECF::Get_VersaoPAF(v);
    EXPECT_EQ(v, "3.1.7");
    mrqtest::execSql("update scfinfo set INF_VERSAO_PAF = '9' where inf_fg = 3");
    TClass_PAF_ECF::Get_VersaoPAF(v);
    EXPECT_EQ(v, "3.1.7");
}

class MovimentoDiaECF : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        arquivo = QDir(mrqtest::programFolder()).filePath("StatusPDV.ini");
        QFile::remove(arquivo);
    }
    QString pendente() const {
        return TIniFile(arquivo).ReadString("Status_ECF", "Movimento_Dia_Pendente", "<nada>");
    }
    QString arquivo;
};

TEST_F(MovimentoDiaECF, AChangedMovementValueMakesTheDayPendingOnce) {
    for (int marca : {0, 2, 3}) {
        Grava_ChangedVlrMovtoByGT(std::uint8_t(marca));
        Verifica_MovDia_ECF();
        EXPECT_EQ(pendente(), "<nada>") << marca;
        EXPECT_EQ(Le_ChangedVlrMovtoByGT(), marca);
    }
    Grava_ChangedVlrMovtoByGT(1);
    Verifica_MovDia_ECF();
    EXPECT_EQ(pendente(), "SIM");
    EXPECT_EQ(Le_ChangedVlrMovtoByGT(), 2);
    Set_Pendence_ECF_MovimentacaoDia(false);
    Verifica_MovDia_ECF();  // acknowledged: nothing changes
    EXPECT_EQ(pendente(), "NAO");
    EXPECT_EQ(Le_ChangedVlrMovtoByGT(), 2);
}

TEST_F(MovimentoDiaECF, AFileThatCannotBeWrittenIsShownNotRaised) {
    // A folder in place of the file: the write fails.
    ASSERT_TRUE(QDir().mkpath(arquivo));
    PoliticaCaixas::LimparTranscricao();
    PoliticaCaixas::Enfileirar(PoliticaCaixas::Resposta::Valor(""));
    EXPECT_NO_THROW(Set_Pendence_ECF_MovimentacaoDia(true));
    QDir(arquivo).removeRecursively();
    const auto t = PoliticaCaixas::Transcricao();
    ASSERT_EQ(t.size(), 1);
    EXPECT_TRUE(t[0].caixa.texto.contains("Não foi possível gravar o arquivo"))
        << t[0].caixa.texto.toStdString();
}

}  // namespace

namespace {

TEST_F(VersoesPAF, DemoBranchesFollowTheirStatesVersion) {
    QFile demo(mrqtest::sourceDir() + "/db/demo/09_consumer_fiscal_paf.sql");
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    mrqtest::execSql(QString::fromUtf8(demo.readAll()));
    for (auto [filial, codigo] : {std::pair{1, 3}, {3, 2}}) {
        ParametrosHost::Definir(ParametroHost::FilialLogada, QString::number(filial));
        TClass_PAF_ECF::Esquece_Versoes();
        EXPECT_EQ(TClass_PAF_ECF::Get_VersaoER(), codigo) << filial;
    }
    QString v;
    TClass_PAF_ECF::Get_VersaoPAF(v);
    EXPECT_EQ(v, "3.2.1");
}

}  // namespace
