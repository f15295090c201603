// The S@T records and reply codec, the branch's S@T parameters and the coupon row of a note: the
// reply decoded item by item (missing items, extra bars, texts in place of numbers, the SEFAZ
// message shown), the note named in a command, the parameters with their enciphered values, the
// coupon written with its long texts compressed and appended in pieces, read back, and its extract
// printed through the terminal's printer with the printer always given back.

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "consumer_fiscal/UtilSAT.h"
#include "consumer_fiscal/uClass_SAT.h"
#include "consumer_fiscal/uClass_SATConfig.h"
#include "framework/PoliticaCaixas.h"
#include "framework/UtilCompactacao.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

using namespace PoliticaCaixas;

// One decode case: the reply text, the record expected after decoding, and whether the SEFAZ
// message box must appear.
struct CasoRetorno {
    const char* nome;
    QString retorno;
    TReg_DADOS esperado;
    bool caixaSEFAZ;
};

// Decode_RetornoSAT splits the reply on bars and reads the first six items, ignoring extra bars. A
// reply with fewer than six items yields the communication-error record with MensagemSEFAZ "000".
// Non-numeric codes become 0.
TEST(RetornoSAT, DecodificaCadaItem) {
    // In scripted mode, boxes take their answers from the queued script and are recorded in the
    // transcript, so the test can check them.
    SetModo(Modo::Roteirizado);
    const CasoRetorno casos[] = {
        {"seis itens", "123|8000|0|SAT em operação|0|", {123, 8000, 0, "SAT em operação", 0, ""}, false},
        {"códigos e mensagens", "7|9000|12|Emitido|0|ok", {7, 9000, 12, "Emitido", 0, "ok"}, false},
        {"barras a mais ignoradas", "5|9000|1|m|0|s|extra|mais", {5, 9000, 1, "m", 0, "s"}, false},
        {"texto no lugar de número", "a|b|c|primeira|d|segunda", {0, 0, 0, "primeira", 0, "segunda"}, false},
        {"cinco itens", "1|8000|0|m|0", {0, 0, 0, kSATErroComunicacao, 0, "000"}, false},
        {"resposta vazia", "", {0, 0, 0, kSATErroComunicacao, 0, "000"}, false},
        {"código SEFAZ mostra a mensagem",
         "9|9000|0|m|1|Rejeição da SEFAZ",
         {9, 9000, 0, "m", 1, "Rejeição da SEFAZ"},
         true},
        {"código SEFAZ negativo não mostra", "9|9000|0|m|-2|x", {9, 9000, 0, "m", -2, "x"}, false},
    };
    // Each case clears the transcript and the script, so an answer queued for one case is never
    // consumed by the next.
    for (const CasoRetorno& c : casos) {
        SCOPED_TRACE(c.nome);
        LimparTranscricao();
        LimparRoteiro();
        // One answer is queued for the box shown when the SEFAZ code is positive; the
        // negative-code case queues nothing and expects no box.
        if (c.caixaSEFAZ) Enfileirar(Resposta::Valor(QString()));
        TReg_DADOS d;
        // Sessao starts at 99 to prove that decoding overwrites it. For "1|8000|0|m|0" the
        // expected Sessao is 0, not 1, so a short reply resets the whole record rather than
        // keeping what it parsed.
        d.Sessao = 99;
        Decode_RetornoSAT(c.retorno, d);
        EXPECT_EQ(d.Sessao, c.esperado.Sessao);
        EXPECT_EQ(d.CodigoRetorno, c.esperado.CodigoRetorno);
        EXPECT_EQ(d.CodigoRetorno2, c.esperado.CodigoRetorno2);
        EXPECT_EQ(d.Mensagem, c.esperado.Mensagem);
        EXPECT_EQ(d.CodigoSEFAZ, c.esperado.CodigoSEFAZ);
        EXPECT_EQ(d.MensagemSEFAZ, c.esperado.MensagemSEFAZ);
        const auto t = Transcricao();
        // ASSERT rather than EXPECT, so t[0] is never read from an empty transcript.
        ASSERT_EQ(t.size(), c.caixaSEFAZ ? 1 : 0);
        if (c.caixaSEFAZ) {
            EXPECT_EQ(t[0].caixa.texto, c.esperado.MensagemSEFAZ);
            EXPECT_EQ(t[0].caixa.icone, 1);
            EXPECT_EQ(t[0].caixa.titulo, "Atenção");
        }
    }
    LimparRoteiro();
}

// The key is written as FG|Nota|Tipo|Serie, then 1 or 0 for the flag: {12, 345, 41, "1"} with
// false gives "12|345|41|1|0".
TEST(RetornoSAT, ChaveDaVendaNoComando) {
    QString texto;
    Encode_ChaveVendaSAT(TReg_ChaveNotaTipo{12, 345, 41, "1"}, false, texto);
    EXPECT_EQ(texto, "12|345|41|1|0");
    Encode_ChaveVendaSAT(TReg_ChaveNotaTipo{7, 0, 5, "--"}, true, texto);
    EXPECT_EQ(texto, "7|0|5|--|1");

    TReg_ChaveNotaTipo chave;
    // The sale number is 2^32 + 77 = 4294967373; only 77 survives into chave.Nota, and the type
    // comes from the sale operation's number.
    Get_ChaveSATLCT_ByChaveVenda(
        TReg_ChaveNotaVenda{3, TOperacaoVenda::HomologacaoSAT, (std::int64_t{1} << 32) + 77, "S1"}, chave);
    EXPECT_EQ(chave.FG, 3);
    EXPECT_EQ(chave.Nota, 77) << "the low 32 bits of the sale number";
    EXPECT_EQ(chave.Tipo, TClass_Venda::Get_NumTipo(TOperacaoVenda::HomologacaoSAT));
    EXPECT_EQ(chave.Serie, "S1");
    // An operation value outside the enumerators is rejected with an exception, not mapped to some
    // number.
    EXPECT_THROW(
        Get_ChaveSATLCT_ByChaveVenda(TReg_ChaveNotaVenda{3, static_cast<TOperacaoVenda>(5), 1, "1"}, chave),
        std::exception);
}

// Each initializer resets its record to defaults but keeps selected fields: the command keeps its
// date-time, and the parameters keep par_fg while port and environment go to 25 and 1.
TEST(RegistrosSAT, Inicializadores) {
    TReg_SATCMD cmd{5, "T", 1, 4, "d", "r", 3, QDateTime(QDate(2026, 1, 2), QTime(3, 4))};
    Init_Reg_SATCMD(cmd);
    EXPECT_EQ(cmd.cmd_id, 0);
    EXPECT_TRUE(cmd.cmd_terminal.isEmpty() && cmd.cmd_dados_envio.isEmpty() &&
                cmd.cmd_dados_retorno.isEmpty());
    EXPECT_EQ(cmd.cmd_operacao, 0);
    EXPECT_EQ(cmd.cmd_data_hora, QDateTime(QDate(2026, 1, 2), QTime(3, 4))) << "the date-time is kept";

    TReg_SATPAR par;
    par.par_fg = "7";
    par.par_porta_email = 587;
    par.par_ambiente = 2;
    par.par_codigo_ativacao = "x";
    Init_Reg_SATPAR(par);
    EXPECT_EQ(par.par_fg, "7");
    EXPECT_EQ(par.par_porta_email, 25);
    EXPECT_EQ(par.par_ambiente, 1);
    EXPECT_TRUE(par.par_codigo_ativacao.isEmpty());

    TReg_SATLCT lct;
    lct.lct_numero_cfe = 4;
    Init_Reg_SATLCT(lct);
    EXPECT_EQ(lct.lct_numero_cfe, 0);
    EXPECT_EQ(lct.lct_dt_emissao.date(), QDate::currentDate());
    // The emission time is initialized as an eight-character text.
    EXPECT_EQ(lct.lct_hr_emissao.size(), 8);
}

// Each test uses the real database with satpar emptied first, so only the rows the test inserts
// exist.
class ConfigSAT : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"satpar"});
    }
    // Inserts one parameter row for a branch. %1 is the branch and the multi-argument arg fills %2
    // to %5 with the stored environment text, a 400-character signature, the port and the
    // enciphered password, which must read back deciphered as "segredo".
    static void linha(int filial, const QString& ambiente, const QString& porta = "587") {
        mrqtest::execSql(
            QStringLiteral("insert into satpar (par_fg, par_versao_layout, par_codigo_ativacao, "
                           "par_ambiente, par_assinatura_ac, par_tipo_certificado, "
                           "par_servidor_email, par_porta_email, par_senha_email, "
                           "par_mensagem_email, par_chave_acesso_validador) values "
                           "(%1, 7, 'ATIV123', '%2', '%3', 2, 'smtp.exemplo', %4, '%5', 'Olá', "
                           "'VAL')")
                .arg(filial)
                .arg(ambiente, QString(400, QLatin1Char('s')), porta, TClass_SATConfig::Cifrar("segredo")));
    }
    TClass_SATConfig config{1};
};

// Consultar_ByFilial loads the branch's row with an empty status. For a branch with no row the
// status is "<.EOF.>", and Get_Registro returns the initialized record carrying the branch asked
// for.
TEST_F(ConfigSAT, LeOsParametrosDaFilial) {
    // The environment is stored enciphered; the deciphered "2-homologacao" is read as environment
    // 2.
    linha(7, TClass_SATConfig::Cifrar("2-homologacao"));
    EXPECT_TRUE(config.HasConfig_ByFilial(7));
    EXPECT_FALSE(config.HasConfig_ByFilial(8));
    QString status;
    config.Consultar_ByFilial(7, status);
    ASSERT_EQ(status, "");
    TReg_SATPAR r;
    config.Get_Registro(r);
    EXPECT_EQ(r.par_fg, "7");
    EXPECT_EQ(r.par_ambiente, 2);
    EXPECT_EQ(r.par_versao_layout, 7);
    EXPECT_EQ(r.par_codigo_ativacao, "ATIV123");
    EXPECT_EQ(r.par_assinatura_ac.size(), 400) << "a long text read whole";
    EXPECT_EQ(r.par_tipo_certificado, 2);
    EXPECT_EQ(r.par_porta_email, 587);
    EXPECT_EQ(r.par_senha_email, "segredo");
    EXPECT_EQ(r.par_mensagem_email, "Olá");
    EXPECT_EQ(r.par_chave_acesso_validador, "VAL");

    config.Consultar_ByFilial(8, status);
    EXPECT_EQ(status, "<.EOF.>");
    config.Get_Registro(r);
    EXPECT_EQ(r.par_fg, "8");
    EXPECT_EQ(r.par_ambiente, 1);
    EXPECT_EQ(r.par_porta_email, 25);
}

// An environment that is empty, enciphered but not a number, or not enciphered at all raises an
// exception whose message names TClass_SATConfig.Consultar.
TEST_F(ConfigSAT, AmbienteInvalidoLevantaComOMetodo) {
    const QString casos[] = {QString(), TClass_SATConfig::Cifrar("x"), "nao-cifrado"};
    for (const QString& ambiente : casos) {
        SCOPED_TRACE(ambiente.toStdString());
        // The table is emptied per case, so branch 9 has exactly the one row of that case.
        mrqtest::clearTables({"satpar"});
        linha(9, ambiente);
        QString status;
        try {
            config.Consultar_ByFilial(9, status);
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains("TClass_SATConfig.Consultar")) << e.what();
        }
    }
}

// Oferta_SAT reports no offer without a row and the deciphered environment with one. An unreadable
// stored value is reported as Existe and Falhou instead of raising.
TEST_F(ConfigSAT, OfertaDaHomologacao) {
    OperacoesNota::TConfigOferta o = Oferta_SAT(7);
    EXPECT_FALSE(o.Existe);
    linha(7, TClass_SATConfig::Cifrar("1"));
    o = Oferta_SAT(7);
    EXPECT_TRUE(o.Existe);
    EXPECT_FALSE(o.Falhou);
    EXPECT_EQ(o.Ambiente, 1);
    mrqtest::execSql("update satpar set par_ambiente = '" + TClass_SATConfig::Cifrar("2") + "'");
    EXPECT_EQ(Oferta_SAT(7).Ambiente, 2);
    mrqtest::execSql("update satpar set par_ambiente = ''");
    o = Oferta_SAT(7);
    EXPECT_TRUE(o.Existe && o.Falhou) << "a stored value that cannot be read is a failed read";
}

// ---- the coupon row ----

class CupomSAT : public ::testing::Test {
protected:
    // The terminal's printer factory is saved here because tests replace it, and TearDown restores
    // it.
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"satlct", "requisicao_vinculo_estlct1v"});
        impressoraDoTerminal_ = Criar_ImpressoraSAT();
    }
    // The command hook is cleared and the factory restored, even when a test fails before cleaning
    // up itself.
    void TearDown() override {
        Host_SetGanchoComando({});
        Criar_ImpressoraSAT() = impressoraDoTerminal_;
    }
    TCriarImpressoraSAT impressoraDoTerminal_;
    // Builds n capital letters from a seeded generator, so each seed yields the same text on every
    // run.
    static QString texto(int n, quint32 semente) {
        QRandomGenerator g(semente);
        QString t;
        for (int i = 0; i < n; ++i) t += QChar(u'A' + g.bounded(26));
        return t;
    }
    // A fully filled coupon. The 47-character CF-e key reads back as its first 44 characters, and
    // the 50-character customer name as 40.
    static TReg_SATLCT completo() {
        TReg_SATLCT r;
        Init_Reg_SATLCT(r);
        r.Chave = {7, 345, 41, "1"};
        r.lct_chave_cfe = "CFe35261211222333000181599000000070003450000123";  // 47 characters
        r.lct_numero_cfe = 345;
        r.lct_xml_cfe = "<CFe>" + texto(4000, 1) + "</CFe>";
        r.lct_assinatura_qrcode = texto(30, 2);
        r.lct_xml_envio_venda = "<envio>" + texto(100, 3) + "</envio>";
        r.lct_situacao = 1;
        r.lct_last_status_cod = 6000;
        r.lct_last_status = "Emitido";
        r.lct_dt_processamento = QDate(2026, 12, 13);
        r.lct_hr_processamento = "10:31:00";
        r.lct_terminal = "CAIXA01";
        r.lct_usuario = "ANA";
        r.lct_id_sat = 2;
        r.lct_vlr_nota = Currency::fromRaw(123456);
        r.lct_dt_emissao = QDateTime(QDate(2026, 12, 12), QTime(9, 8, 7));
        r.lct_hr_emissao = "09:08:07";
        r.lct_dest_empresa = 3;
        r.lct_dest_cliente = 45;
        r.lct_dest_nome = QString(50, QLatin1Char('N'));
        r.lct_dest_cpf_cnpj = "12345678909";
        r.lct_caixa = 4;
        return r;
    }
    // If Consultar finds no row, Get_Registro hands back whatever record was loaded before, as
    // NotaSemCupomDeixaORegistro checks.
    TReg_SATLCT ler(const TReg_ChaveNotaTipo& chave, QString& status) {
        sat.Consultar(chave, status);
        TReg_SATLCT r;
        sat.Get_Registro(r);
        return r;
    }
    TClass_SAT sat{1};
};

// Date kind 1 writes the dates. The plain XML is stored compressed behind "+++++" and read back
// equal to what was given.
TEST_F(CupomSAT, GravaELeDeVolta) {
    const TReg_SATLCT r = completo();
    QString status;
    sat.GravarAlterar(r, 1, status);
    ASSERT_EQ(status, "");
    // The link row is inserted after the coupon; reading the coupon picks up its request fields,
    // including a number above the 32-bit range.
    mrqtest::execSql(
        "insert into requisicao_vinculo_estlct1v (lct_fg, lct_tipo, lct_nota, lct_serie, req_fg, req_numero,"
        " req_serie, req_status) values (7, 41, 345, '1', 7, 9000000001, 2, 3)");
    EXPECT_TRUE(mrqtest::queryValue("select lct_xml_cfe from satlct").startsWith("+++++"));
    EXPECT_EQ(mrqtest::queryValue("select cast(lct_nsu_kv7 as char) from satlct"), "0");
    const TReg_SATLCT l = ler(r.Chave, status);
    ASSERT_EQ(status, "");
    EXPECT_EQ(l.lct_chave_cfe, r.lct_chave_cfe.left(44));
    EXPECT_EQ(l.lct_xml_cfe, r.lct_xml_cfe);
    EXPECT_EQ(l.lct_assinatura_qrcode, r.lct_assinatura_qrcode);
    EXPECT_EQ(l.lct_xml_envio_venda, r.lct_xml_envio_venda);
    EXPECT_TRUE(l.lct_xml_cfe_cancelamento.isEmpty());
    EXPECT_EQ(l.lct_numero_cfe, 345);
    EXPECT_EQ(l.lct_situacao, 1);
    EXPECT_EQ(l.lct_last_status, "Emitido");
    EXPECT_EQ(l.lct_dt_processamento, QDate(2026, 12, 13));
    EXPECT_EQ(l.lct_hr_processamento, "10:31:00");
    EXPECT_EQ(l.lct_vlr_nota, r.lct_vlr_nota);
    EXPECT_EQ(l.lct_dt_emissao.date(), QDate(2026, 12, 12));
    EXPECT_EQ(l.lct_dest_nome, QString(40, QLatin1Char('N')));
    EXPECT_EQ(l.lct_caixa, 4);
    EXPECT_EQ(l.lct_nsu_kv7, "0");
    EXPECT_EQ(l.req_numero, 9000000001);
    EXPECT_EQ(l.req_serie, 2);
    EXPECT_EQ(l.req_status, 3);

    // Without a date kind neither date is written; a plain XML of an older row is read as it is.
    mrqtest::execSql("update satlct set lct_xml_cfe='<CFe>antigo</CFe>', lct_dt_processamento=null");
    TReg_SATLCT r2 = r;
    // A text already starting with "+++++" is stored unchanged; reading decompresses it to
    // "<CFe>novo</CFe>".
    r2.lct_xml_cfe = "+++++" + Compacta_String("<CFe>novo</CFe>");
    // Date kind 0 writes neither date, so the processing date nulled above stays null.
    sat.GravarAlterar(r2, 0, status);
    EXPECT_EQ(mrqtest::queryValue("select coalesce(lct_dt_processamento, 'nulo') from satlct"), "nulo");
    mrqtest::execSql("update satlct set lct_xml_envio_venda='<envio>simples</envio>'");
    const TReg_SATLCT l2 = ler(r.Chave, status);
    EXPECT_EQ(l2.lct_xml_cfe, "<CFe>novo</CFe>") << "an already compressed text is stored as given";
    EXPECT_EQ(l2.lct_xml_envio_venda, "<envio>simples</envio>");
}

// Long texts are appended in pieces of 1024. The 2500 stored characters go as 1024 + 1024 + 452,
// giving one insert and three updates, since the other texts here are empty or short.
TEST_F(CupomSAT, TextosLongosEmPedacosDe1024) {
    TReg_SATLCT r = completo();
    // The text already has the compression mark, so the stored length is exactly 5 + 2495 = 2500.
    r.lct_xml_cfe = "+++++" + texto(2495, 9);  // 2500 characters as stored
    r.lct_xml_envio_venda.clear();
    r.lct_assinatura_qrcode = QString(5, QChar(3)) + "QR";  // characters 3 are dropped
    QStringList comandos;
    // Only the insert and update statements of satlct are counted; other statements the write
    // sends are ignored.
    Host_SetGanchoComando([&](const Host_Comando& c) {
        const QString t = c.texto();
        if (t.startsWith("insert into satlct") || t.startsWith("update satlct")) comandos << t;
    });
    QString status;
    sat.GravarAlterar(r, 0, status);
    Host_SetGanchoComando({});
    ASSERT_EQ(status, "");
    ASSERT_EQ(comandos.size(), 4) << "one insert and three updates";
    EXPECT_TRUE(comandos[0].startsWith("insert into satlct"));
    EXPECT_EQ(mrqtest::queryValue("select length(lct_xml_cfe) from satlct"), "2500");
    EXPECT_EQ(mrqtest::queryValue("select lct_assinatura_qrcode from satlct"), "QR");

    // Written again for the same key: the long texts start empty and are appended anew.
    r.lct_xml_cfe = "+++++" + texto(10, 5);
    sat.GravarAlterar(r, 0, status);
    EXPECT_EQ(mrqtest::queryValue("select length(lct_xml_cfe) from satlct"), "15");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from satlct"), "1");
}

// A key with no coupon gives "<.EOF.>" and leaves the previously loaded record, note 345, in
// place.
TEST_F(CupomSAT, NotaSemCupomDeixaORegistro) {
    QString status;
    sat.GravarAlterar(completo(), 0, status);
    ler(completo().Chave, status);
    const TReg_SATLCT l = ler(TReg_ChaveNotaTipo{7, 999, 41, "1"}, status);
    EXPECT_EQ(status, "<.EOF.>");
    EXPECT_EQ(l.Chave.Nota, 345) << "the loaded record stays as it was";
}

// A printer that records the job and answers as told.
class ImpressoraTeste : public IImpressoraExtratoSAT {
public:
    // The record belongs to the test and outlives each printer the factory creates, so the calls
    // stay visible after the printer is destroyed.
    struct Registro {
        QStringList chamadas;
        QString resultado;
        bool levantar = false;
    };
    explicit ImpressoraTeste(Registro& r) : r_(r) {}
    // Records the call before answering, so a throwing call is still recorded.
    QString ImprimirExtrato(const TReg_ChaveNotaTipo& chave, std::uint8_t tipo, bool homologacao,
                            bool reimpressao) override {
        r_.chamadas << QStringLiteral("extrato %1|%2|%3|%4 %5 %6 %7")
                           .arg(chave.FG)
                           .arg(chave.Nota)
                           .arg(chave.Tipo)
                           .arg(chave.Serie)
                           .arg(tipo)
                           .arg(homologacao)
                           .arg(reimpressao);
        if (r_.levantar) throw std::runtime_error("papel acabou");
        return r_.resultado;
    }
    void LiberarImpressora() override { r_.chamadas << "liberar"; }

private:
    Registro& r_;
};

// A factory that returns no printer sets a communication-failure status without raising.
TEST_F(CupomSAT, ImprimeOExtratoEDevolveAImpressora) {
    const TReg_ChaveNotaTipo chave{7, 345, 41, "1"};
    QString status;
    Criar_ImpressoraSAT() = [] { return std::unique_ptr<IImpressoraExtratoSAT>(); };
    sat.ImprimirExtratoTeste(chave, 0, true, false, status);
    EXPECT_EQ(status, "Falha na comunicação com a impressora térmica.\r\nVerifique!");

    struct Caso {
        const char* nome;
        QString resultado;
        bool levantar;
        QString status;
    };
    // An empty result gives an empty status, a library text is passed on as the status, "--ERRO
    // DEFAULT" becomes a generic message, and an exception is raised again with the method's tag.
    const Caso casos[] = {
        {"impresso", "", false, ""},
        {"falha da biblioteca", "Sem papel", false, "Sem papel"},
        {"biblioteca muda", "--ERRO DEFAULT", false, "Erro ao imprimir o extrato S@T."},
        {"exceção", "", true, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The lambda captures reg by reference; it lives through the whole call of the case.
        ImpressoraTeste::Registro reg{{}, c.resultado, c.levantar};
        Criar_ImpressoraSAT() = [&reg] { return std::make_unique<ImpressoraTeste>(reg); };
        if (c.levantar) {
            try {
                sat.ImprimirExtratoTeste(chave, 0, true, false, status);
                ADD_FAILURE() << "no exception";
            } catch (const std::exception& e) {
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains("ImprimirExtratoTeste(3.F-1-2-3)"))
                    << e.what();
            }
        } else {
            sat.ImprimirExtratoTeste(chave, 0, true, false, status);
            EXPECT_EQ(status, c.status);
        }
        // Type 0, homologacao true and reimpressao false print as "0 1 0", and "liberar" follows
        // in every case, including the exception.
        EXPECT_EQ(reg.chamadas, (QStringList{"extrato 7|345|41|1 0 1 0", "liberar"}));
    }
}

}  // namespace
