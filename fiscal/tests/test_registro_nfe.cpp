// The stored NF-e record: round trips of small and large XML in 1024-character pieces, the piece
// count at the edge, an XML already compressed, empty or stored plain; a broken stored XML; what an
// update sends (nothing for an unchanged record); a record without its nfelct1 row; the day's write
// log kept line after line; and the pending check by situation, environment and note type.

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "fiscal/uClass_NFe.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilCompactacao.h"
#include "masterdata/RegistrosNota.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

// Fixture for the stored NF-e record: a TClass_NFe on branch 1, with nfelct, nfelct1 and parnfe
// empty and no log file for kDia, before each test.
class RegistroNFe : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"nfelct", "nfelct1", "parnfe"});
        // Removing the day's log means LogDoDiaAcrescentado sees only the lines its own writes
        // add.
        QFile::remove(TClass_NFe::Get_ArquivoLogNFELCT(kDia));
        driver_ = std::make_unique<TClass_NFe>(1, "1", false, false, false, QString(), false, nullptr);
    }
    // Clears the statement hook and the forced failure, and rolls back an open transaction, so a
    // test that stops early leaves none of them to the next one.
    void TearDown() override {
        Host_SetGanchoComando({});
        Host_FalharComando(0);
        Desfazer_TransacaoAberta();
    }

    static inline const QDate kDia{2026, 12, 13};

    // Record key: branch 1, note `nota`, type 9, series "1", base 2. ler() queries with the same
    // key, so `nota` alone tells records apart. The 160.1234 and 4.00 check that decimals survive
    // the round trip.
    static TReg_NFELCT registro(int nota, const QString& xml) {
        TReg_NFELCT r;
        Limpa_Registro_NFELCT(r);
        r.lct_fg = 1;
        r.lct_nota = nota;
        r.lct_tipo = 9;
        r.lct_serie = "1";
        r.lct_base_oper = 2;
        r.lct_xml = xml;
        r.lct_situacao = 0;
        r.lct_dt_processamento = QDateTime(kDia, QTime(10, 15));
        r.lct_hr_processamento = "10:15:30";
        r.lct_dt_emissao = QDateTime(kDia, QTime(10, 15));
        r.lct_vlr_nota = Currency::fromText(u"160.1234", u'.');
        r.lct_cod_destinatario = "20029000";
        r.lct_versao_nfe = Currency::fromText(u"4.00", u'.');
        r.lct_tipo_operacao = 1;
        r.lct_finalidade_nfe = 1;
        r.lct_chave_seguranca = "20231509";
        return r;
    }
    TReg_NFELCT ler(int nota, QString* status = nullptr) {
        QString s;
        // Only the key fields of the record matter here; the empty XML passed in is not what comes
        // back.
        driver_->InfoNFe_Consultar(registro(nota, QString()), s);
        if (status) *status = s;
        TReg_NFELCT r;
        driver_->Get_RegNFELCT(r);
        return r;
    }
    // The statements a write sends, by their first words.
    QStringList gravar(const TReg_NFELCT& r) {
        // Collects the statements of one InfoNFe_Gravar_Alterar call, each reduced to its first
        // four words.
        QStringList enviados;
        Host_SetGanchoComando([&](const Host_Comando& c) {
            // An update's set list as "a=1,b=2", however the statement spaces it; an appended XML
            // piece keeps its "lct_xml = concat(" apart.
            QString t = c.texto();
            // Example: "update nfelct set lct_situacao = 1, lct_last_status_cod = 100 where ..."
            // becomes "update nfelct set lct_situacao=1,lct_last_status_cod=100". The clearing
            // "lct_xml = ''" becomes "lct_xml=''", while each appended piece still starts "update
            // nfelct set lct_xml", which is what pedacos counts.
            if (t.startsWith("update "))
                t.replace(QRegularExpression(" = (?!concat\\()"), "=").replace(", ", ",");
            enviados << t.section(' ', 0, 3);
        });
        // Starting from "x" proves that the write itself cleared the status.
        QString status = "x";
        driver_->InfoNFe_Gravar_Alterar(r, status);
        // The hook captures `enviados` by reference, so it has to be removed before this frame
        // returns.
        Host_SetGanchoComando({});
        EXPECT_EQ(status, "");
        return enviados;
    }
    static int pedacos(const QStringList& enviados) {
        return static_cast<int>(enviados.count("update nfelct set lct_xml"));
    }
    static QString armazenado(int nota) {
        return mrqtest::queryValue(
            QStringLiteral("select lct_xml from nfelct where lct_nota = %1").arg(nota));
    }
    static QStringList log() {
        // Lines are split on CRLF, and empty ones are dropped, so a trailing line break adds no
        // line.
        QFile f(TClass_NFe::Get_ArquivoLogNFELCT(kDia));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    }
    // An XML of about `tamanho` characters that does not compress to nothing.
    static QString xmlDe(int tamanho) {
        QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe><infNFe>");
        // The fixed seed gives the same XML on every run. The random numbers keep compression from
        // shrinking a 1 MiB text to a handful of pieces.
        QRandomGenerator gerador(42);
        // The loop stops once `tamanho` is reached, so the text exceeds it by up to one item plus
        // the closing tags.
        for (int item = 1; x.size() < tamanho; ++item)
            x += QStringLiteral(
                     "<det nItem=\"%1\"><prod><cProd>%2</cProd><xProd>PRODUTO Ç %3</xProd><vProd>%4</vProd>"
                     "</prod></det>")
                     .arg(item)
                     .arg(gerador.bounded(1000000))
                     .arg(gerador.bounded(100000))
                     .arg(gerador.bounded(100000) / 100.0, 0, 'f', 2);
        return x + QStringLiteral("</infNFe></NFe>");
    }

    std::unique_ptr<TClass_NFe> driver_;
};

// For about 1 KiB and 1 MiB of XML: the stored text is "+++++" plus the compressed XML, written by
// one insert into each table plus appended pieces. Reading it back gives the original XML and the
// other columns.
TEST_F(RegistroNFe, IdaEVoltaDoXMLEmPedacosDe1024) {
    for (const int tamanho : {1024, 1024 * 1024}) {
        SCOPED_TRACE(tamanho);
        const QString xml = xmlDe(tamanho);
        const TReg_NFELCT r = registro(tamanho, xml);
        const QStringList enviados = gravar(r);
        const QString guardado = armazenado(tamanho);
        ASSERT_TRUE(guardado.startsWith("+++++"));
        EXPECT_EQ(guardado, "+++++" + Compacta_String(xml));
        // Ceiling division: a stored text of 2049 characters gives (2049 + 1023) / 1024 = 3
        // pieces.
        EXPECT_EQ(pedacos(enviados), (guardado.size() + 1023) / 1024);
        EXPECT_EQ(enviados.count("insert into nfelct (lct_fg,"), 1);
        EXPECT_EQ(enviados.count("insert into nfelct1 (lct_fg,"), 1);
        QString status;
        const TReg_NFELCT lido = ler(tamanho, &status);
        EXPECT_EQ(status, "");
        EXPECT_EQ(lido.lct_xml, xml);
        EXPECT_EQ(lido.lct_vlr_nota.toString(4), "160.1234");
        // 4.00 is held as 40000, that is with four decimal places.
        EXPECT_EQ(lido.lct_versao_nfe.raw(), 40000);
        EXPECT_EQ(lido.lct_tipo_operacao, 1);
        EXPECT_EQ(lido.lct_chave_seguranca, "20231509");
        EXPECT_EQ(lido.lct_dt_emissao.date(), kDia);
        EXPECT_EQ(lido.lct_cod_destinatario, "20029000");
    }
}

// A compressed text of 1024 characters goes in one piece, of 1025 in two; a text that already
// carries the marker is stored as it is.
TEST_F(RegistroNFe, PedacosNaBorda) {
    // The edge of the ceiling: 1024 characters give 1 piece, 1025 give 2, 2048 give 2 and 2049
    // give 3.
    for (const auto& [tamanho, esperado] : {std::pair{1024, 1}, {1025, 2}, {2048, 2}, {2049, 3}}) {
        // The five-character marker counts toward the length: 5 + (tamanho - 5) = tamanho.
        const QString comMarca = "+++++" + QString(tamanho - 5, 'A');
        const QStringList enviados = gravar(registro(tamanho, comMarca));
        EXPECT_EQ(pedacos(enviados), esperado) << tamanho;
        EXPECT_EQ(armazenado(tamanho), comMarca) << tamanho;
    }
}

TEST_F(RegistroNFe, XMLJaCompactadoVazioOuSemMarca) {
    const QString compactado = "+++++" + Compacta_String("<NFe>já compactado</NFe>");
    // A text already carrying the marker is stored unchanged, yet it reads back decompressed.
    gravar(registro(1, compactado));
    EXPECT_EQ(armazenado(1), compactado) << "not compressed twice";
    EXPECT_EQ(ler(1).lct_xml, "<NFe>já compactado</NFe>");

    // An empty XML is still stored as the marker plus the compressed empty text, and it reads back
    // empty.
    gravar(registro(2, QString()));
    EXPECT_EQ(armazenado(2), "+++++" + Compacta_String(QString()));
    EXPECT_EQ(ler(2).lct_xml, "");

    mrqtest::execSql(
        "update nfelct set lct_xml = '<NFe>gravado por outro terminal</NFe>' where lct_nota = 2");
    // A stored text without the marker is read as it is, with no decompression.
    EXPECT_EQ(ler(2).lct_xml, "<NFe>gravado por outro terminal</NFe>");

    // The marker followed by text that does not decompress must raise an exception, not return a
    // record.
    mrqtest::execSql("update nfelct set lct_xml = '+++++isto nao e base64!' where lct_nota = 2");
    QString status = "x";
    try {
        ler(2, &status);
        ADD_FAILURE() << "a broken XML was read";
    } catch (const Exception& e) {
        EXPECT_TRUE(
            e.Message().startsWith("<TClass_NFe.InfoNFe_Consultar> <TClass_NFe.InfoNFe_MoveSqlToRecord> "
                                   "<Erro descompactando XML NF-e>: "))
            << e.Message().toStdString();
    }
}

// A record written again as it is sends no update at all; a changed column goes alone; the XML goes
// again only when it changed.
TEST_F(RegistroNFe, SoOQueMudouEEnviado) {
    // 3000 characters take several pieces, so an XML sent again would show up as pieces in the
    // list.
    TReg_NFELCT r = registro(7, xmlDe(3000));
    gravar(r);
    // The second write of the same record runs the reading select once and sends no insert, update
    // or delete.
    const QStringList igual = gravar(r);
    EXPECT_TRUE(igual.filter(QRegularExpression("^(update|insert|delete)")).isEmpty())
        << igual.join(" / ").toStdString();
    EXPECT_EQ(igual.count("select nfelct.*,nfelct1.* from nfelct"), 1);

    // Two changed nfelct columns go together in one update and nothing else is updated.
    r.lct_situacao = 1;
    r.lct_last_status_cod = 100;
    const QStringList situacao = gravar(r);
    EXPECT_EQ(situacao.filter(QRegularExpression("^update")),
              QStringList{"update nfelct set lct_situacao=1,lct_last_status_cod=100"})
        << situacao.join(" / ").toStdString();

    // A new XML and a new version: the XML is cleared and appended again in pieces, while the
    // version goes alone to nfelct1 as 3.10.
    r.lct_xml = xmlDe(3000) + "<protNFe/>";
    r.lct_versao_nfe = Currency::fromText(u"3.10", u'.');
    const QStringList xml = gravar(r);
    EXPECT_EQ(xml.filter(QRegularExpression("^update nfelct1? set lct_(xml|versao_nfe)=")),
              (QStringList{"update nfelct set lct_xml=''", "update nfelct1 set lct_versao_nfe=3.10"}))
        << xml.join(" / ").toStdString();
    EXPECT_GT(pedacos(xml), 0);
    const TReg_NFELCT lido = ler(7);
    EXPECT_EQ(lido.lct_xml, r.lct_xml);
    EXPECT_EQ(lido.lct_situacao, 1);
    EXPECT_EQ(lido.lct_versao_nfe.toString(2), "3.10");
}

// A record written by an older terminal, without its nfelct1 row, reads with the defaults and is
// updated without one.
TEST_F(RegistroNFe, RegistroSemNFELCT1) {
    // Only the nfelct row exists; the columns kept in nfelct1 come back with the defaults checked
    // below.
    mrqtest::execSql(
        "insert into nfelct (lct_fg, lct_nota, lct_tipo, lct_serie, lct_base_oper, lct_situacao) values "
        "(1, 8, 9, '1', 2, 0)");
    TReg_NFELCT lido = ler(8);
    EXPECT_EQ(lido.lct_versao_nfe.toString(2), "3.10");
    EXPECT_EQ(lido.lct_tipo_operacao, -1);
    EXPECT_EQ(lido.lct_local_destino_operacao, 1);
    EXPECT_EQ(lido.lct_tipo_emissao, 1);
    EXPECT_EQ(lido.lct_finalidade_nfe, 0);
    EXPECT_EQ(lido.lct_tipo_consumidor, 0);
    EXPECT_EQ(lido.lct_desoneracao_total, -1);
    lido.lct_situacao = 1;
    lido.lct_tipo_operacao = 1;
    // Written again without its nfelct1 row, the record updates nfelct, and no nfelct1 row is
    // created for it.
    gravar(lido);
    EXPECT_EQ(mrqtest::queryValue("select count(*) from nfelct1"), "0");
    EXPECT_EQ(mrqtest::queryValue("select lct_situacao from nfelct where lct_nota = 8"), "1");
}

// A new record and a failure each add a line to the day's log; an update adds none; nothing is
// ever replaced.
TEST_F(RegistroNFe, LogDoDiaAcrescentado) {
    // Each new record adds its processing time followed by "<.EOF.>"; the update of the second
    // record adds nothing.
    gravar(registro(1, "<a/>"));
    TReg_NFELCT segundo = registro(2, "<b/>");
    segundo.lct_hr_processamento = "10:16:00";
    gravar(segundo);
    segundo.lct_situacao = 1;
    gravar(segundo);
    EXPECT_EQ(log(), (QStringList{"10:15:30 <.EOF.>", "10:16:00 <.EOF.>"}));

    TReg_NFELCT falha = registro(3, "<c/>");
    falha.lct_hr_processamento = "10:17:00";
    Host_FalharComando(2);  // the insert after the reading
    QString status;
    EXPECT_THROW(driver_->InfoNFe_Gravar_Alterar(falha, status), Exception);
    // The failure adds its time and "--ERRO DEFAULT" after the two earlier lines, which stay as
    // they were.
    EXPECT_EQ(log(), (QStringList{"10:15:30 <.EOF.>", "10:16:00 <.EOF.>", "10:17:00 --ERRO DEFAULT"}));
}

// Each case is tried with no parnfe row, with environment 0 and with environment 1. Situations 0,
// 3, 2 and -1 are pending, and 1 and 5 are not. The homologation type, and the transfer type on
// the sale side, are pending only in environment 1.
TEST_F(RegistroNFe, NFePendentePorSituacaoAmbienteETipo) {
    using C = TOperacaoCompra;
    using T = TipoOperacaoTransf;
    using V = TOperacaoVenda;
    const struct {
        const char* nome;
        int situacao, tipo, base;
        bool producao, homologacao;  // pending when the branch works in production, in homologation
    } casos[] = {
        {"transfer NF-e not yet answered", 0, TTiposNotaTransf::Get_NumTipo(T::TransferenciaNFe), 2, true,
         true},
        {"transfer NF-e rejected", 3, TTiposNotaTransf::Get_NumTipo(T::TransferenciaNFe), 2, true, true},
        {"transfer NF-e denied", 2, TTiposNotaTransf::Get_NumTipo(T::FidelidadeNFe), 2, true, true},
        {"situation -1", -1, TTiposNotaTransf::Get_NumTipo(T::TransferenciaICMSNFe), 2, true, true},
        {"authorised", 1, TTiposNotaTransf::Get_NumTipo(T::TransferenciaNFe), 2, false, false},
        {"number voided", 5, TTiposNotaTransf::Get_NumTipo(T::TransferenciaNFe), 2, false, false},
        {"purchase-side loss NF-e", 0, TTiposNotaCompra::Get_NumTipo(C::PerdasNFe), 1, true, true},
        {"sale NF-e rejected", 3, TTiposNotaVenda::Get_NumTipo(V::NotaConvenioNFe), 0, true, true},
        {"homologation test note", 0, TTiposNotaVenda::Get_NumTipo(V::HomologacaoNFe), 0, false, true},
        {"transfer type code on the sale side", 0, TTiposNotaTransf::Get_NumTipo(T::TransferenciaNFe), 0,
         false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        for (const char* ambiente : {"sem", "0", "1"}) {
            mrqtest::clearTables({"nfelct", "parnfe"});
            if (QString(ambiente) != "sem")
                mrqtest::execSql(
                    QStringLiteral("insert into parnfe (nfe_fg, nfe_ambiente) values (1, %1)").arg(ambiente));
            // A second row of branch 2 with situation 0 is added, so the "authorised" case proves
            // that another branch's row does not count for branch 1.
            mrqtest::execSql(
                QStringLiteral("insert into nfelct (lct_fg, lct_nota, lct_tipo, lct_serie, lct_base_oper, "
                               "lct_situacao) values (1, 10, %1, '1', %2, %3), (2, 11, %1, '1', %2, 0)")
                    .arg(c.tipo)
                    .arg(c.base)
                    .arg(c.situacao));
            // Only environment "1" uses the homologation column; no parnfe row behaves like
            // environment 0.
            const bool esperado = QString(ambiente) == "1" ? c.homologacao : c.producao;
            EXPECT_EQ(driver_->ExisteNFePendente(1), esperado) << "environment " << ambiente;
            EXPECT_FALSE(driver_->ExisteNFePendente(3)) << "another branch";
        }
    }
}

}  // namespace
