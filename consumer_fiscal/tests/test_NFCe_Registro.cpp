// The stored NFC-e record: a full round trip through its four tables, the XML compressed in pieces,
// the name cut, the companion rows absent, writes that change nothing or only the XML, the technical
// responsible row, and the last homologation note of a branch.

#include <gtest/gtest.h>

#include <QMap>
#include <functional>
#include <vector>

#include "consumer_fiscal/uClass_NFCe.h"
#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilCompactacao.h"
#include "masterdata/RegistrosNota.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

class NFCeRegistro : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"nfcelct", "nfcelct1", "nfcelct2", "nfcelct3", "resptecnico", "csrtuf",
                              "estlct1v", "parnfce", "requisicao_vinculo_estlct1v"});
        nfce = std::make_unique<TClass_NFCe>(1, "99", false, false, QString(), false);
    }
    static TReg_NFCELCT completo() {
        TReg_NFCELCT r;
        r.lct_fg = 7;
        r.lct_nota = 123;
        r.lct_tipo = kTipoNotaNFCe;
        r.lct_serie = "1";
        r.lct_chave_nfe = "35261211222333000181650010000001231000001236";
        r.lct_recibo = "351000000012345";
        r.lct_protocolo_transmissao = "135260000012345";
        r.lct_situacao = 1;
        r.lct_last_status_cod = 100;
        r.lct_last_status = "Autorizado o uso da NF-e";
        r.lct_dt_processamento = QDate(2026, 12, 13);
        r.lct_hr_processamento = "10:31:00";
        r.lct_terminal = "CAIXA01";
        r.lct_usuario = "ANA";
        r.lct_vlr_nota = Currency::fromRaw(355000);
        r.lct_dt_emissao = QDate(2026, 12, 12);
        r.lct_dest_empresa = 3;
        r.lct_cod_dest_cliente = 45;
        r.lct_cliente_nome = "MARIA D'ÁVILA";
        r.lct_cliente_cpf_cnpj = "12345678909";
        r.lct_tipo_emissao = 9;
        r.lct_email_cliente = "maria@exemplo.com.br";
        r.lct_impressao_email = 1;
        r.lct_nfce_digest_value = "nUtzR0n4Cmd0i5hV5u0j5e5b1cY=";
        r.lct_nfce_chave_seguranca = "12345678";
        r.lct_nfce_versao = Currency::fromInteger(4);
        r.lct_nfce_qrcode = "http://qr?p=1";
        for (int i = 0; i < 2500; ++i) r.lct_xml += QChar('a' + (i * 7) % 26);
        return r;
    }
    TReg_NFCELCT ler(const TReg_NFCELCT& r, QString* status = nullptr, bool hora = false) {
        QString st;
        nfce->InfoNFe_Consultar(TReg_ChaveNotaTipo{r.lct_fg, r.lct_nota, r.lct_tipo, r.lct_serie}, hora, st);
        if (status) *status = st;
        TReg_NFCELCT lido;
        nfce->Get_Registro(lido);
        return lido;
    }
    void gravar(const TReg_NFCELCT& r) {
        QString status;
        nfce->InfoNFe_Gravar_Alterar(r, status);
        ASSERT_EQ(status, "");
    }
    std::unique_ptr<TClass_NFCe> nfce;
};

void esperaIgual(const TReg_NFCELCT& a, const TReg_NFCELCT& b) {
    EXPECT_EQ(a.lct_chave_nfe, b.lct_chave_nfe);
    EXPECT_EQ(a.lct_recibo, b.lct_recibo);
    EXPECT_EQ(a.lct_protocolo_transmissao, b.lct_protocolo_transmissao);
    EXPECT_EQ(a.lct_protocolo_cancelamento, b.lct_protocolo_cancelamento);
    EXPECT_EQ(a.lct_xml, b.lct_xml);
    EXPECT_EQ(a.lct_situacao, b.lct_situacao);
    EXPECT_EQ(a.lct_last_status_cod, b.lct_last_status_cod);
    EXPECT_EQ(a.lct_last_status, b.lct_last_status);
    EXPECT_EQ(a.lct_dt_processamento, b.lct_dt_processamento);
    EXPECT_EQ(a.lct_hr_processamento, b.lct_hr_processamento);
    EXPECT_EQ(a.lct_terminal, b.lct_terminal);
    EXPECT_EQ(a.lct_usuario, b.lct_usuario);
    EXPECT_EQ(a.lct_justificativa_cancelamento, b.lct_justificativa_cancelamento);
    EXPECT_EQ(a.lct_vlr_nota, b.lct_vlr_nota);
    EXPECT_EQ(a.lct_dt_emissao, b.lct_dt_emissao);
    EXPECT_EQ(a.lct_dest_empresa, b.lct_dest_empresa);
    EXPECT_EQ(a.lct_cod_dest_cliente, b.lct_cod_dest_cliente);
    EXPECT_EQ(a.lct_cliente_nome, b.lct_cliente_nome);
    EXPECT_EQ(a.lct_cliente_cpf_cnpj, b.lct_cliente_cpf_cnpj);
    EXPECT_EQ(a.lct_tipo_emissao, b.lct_tipo_emissao);
    EXPECT_EQ(a.lct_email_cliente, b.lct_email_cliente);
    EXPECT_EQ(a.lct_impressao_email, b.lct_impressao_email);
    EXPECT_EQ(a.lct_nfce_digest_value, b.lct_nfce_digest_value);
    EXPECT_EQ(a.lct_nfce_chave_seguranca, b.lct_nfce_chave_seguranca);
    EXPECT_EQ(a.lct_nfce_versao, b.lct_nfce_versao);
    EXPECT_EQ(a.lct_nfce_qrcode, b.lct_nfce_qrcode);
}

// Every field, the companion rows' included.
void esperaIgualTudo(const TReg_NFCELCT& a, const TReg_NFCELCT& b) {
    EXPECT_EQ(a.lct_fg, b.lct_fg);
    EXPECT_EQ(a.lct_nota, b.lct_nota);
    EXPECT_EQ(a.lct_tipo, b.lct_tipo);
    EXPECT_EQ(a.lct_serie, b.lct_serie);
    esperaIgual(a, b);
    EXPECT_EQ(a.lct_hora, b.lct_hora);
    EXPECT_EQ(a.lct_contingencia_dt_entrada, b.lct_contingencia_dt_entrada);
    EXPECT_EQ(a.lct_contingencia_hr_entrada, b.lct_contingencia_hr_entrada);
    EXPECT_EQ(a.lct_contingencia_justificativa, b.lct_contingencia_justificativa);
    EXPECT_EQ(a.req_numero, b.req_numero);
    EXPECT_EQ(a.req_serie, b.req_serie);
    EXPECT_EQ(a.req_status, b.req_status);
    EXPECT_EQ(a.RespTecnico.Id, b.RespTecnico.Id);
    EXPECT_EQ(a.RespTecnico.CNPJ, b.RespTecnico.CNPJ);
    EXPECT_EQ(a.RespTecnico.Contato, b.RespTecnico.Contato);
    EXPECT_EQ(a.RespTecnico.Email, b.RespTecnico.Email);
    EXPECT_EQ(a.RespTecnico.Telefone, b.RespTecnico.Telefone);
    EXPECT_EQ(a.CSRT.UF, b.CSRT.UF);
    EXPECT_EQ(a.CSRT.Id, b.CSRT.Id);
    EXPECT_EQ(a.CSRT.Codigo, b.CSRT.Codigo);
    EXPECT_EQ(a.HashCSRT, b.HashCSRT);
}

}  // namespace

TEST_F(NFCeRegistro, RecordComesBackAsWrittenWithItsXmlCompressedInPieces) {
    const TReg_NFCELCT r = completo();
    gravar(r);
    QString status;
    const TReg_NFCELCT lido = ler(r, &status);
    EXPECT_EQ(status, "");
    esperaIgual(lido, r);
    const QString armazenado = mrqtest::queryValue("select lct_xml from nfcelct where lct_nota = 123");
    EXPECT_TRUE(armazenado.startsWith("+++++"));
    EXPECT_LT(armazenado.size(), r.lct_xml.size());

    // A text already in the stored form is kept as it is.
    TReg_NFCELCT outro = completo();
    outro.lct_nota = 124;
    outro.lct_xml = armazenado;
    gravar(outro);
    EXPECT_EQ(mrqtest::queryValue("select lct_xml from nfcelct where lct_nota = 124"), armazenado);
}

TEST_F(NFCeRegistro, LongNameIsStoredCutTo40) {
    TReg_NFCELCT r = completo();
    r.lct_cliente_nome = QString(60, 'N');
    gravar(r);
    EXPECT_EQ(ler(r).lct_cliente_nome, QString(40, 'N'));
}

TEST_F(NFCeRegistro, NoteWithoutCompanionRowsReadsDefaults) {
    const auto chave = [](int nota) {
        TReg_NFCELCT r;
        r.lct_fg = 7;
        r.lct_nota = nota;
        r.lct_tipo = 14;
        r.lct_serie = "1";
        return r;
    };
    mrqtest::execSql("insert into nfcelct (lct_fg, lct_tipo, lct_nota, lct_serie) values (7, 14, 5, '1')");
    QString status;
    const TReg_NFCELCT r = ler(chave(5), &status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(r.lct_nfce_versao, Currency::fromRaw(31000));
    EXPECT_TRUE(r.lct_nfce_qrcode.isEmpty());
    EXPECT_FALSE(r.lct_contingencia_dt_entrada.isValid());
    EXPECT_EQ(r.RespTecnico.Id, 0);
    ler(chave(6), &status);
    EXPECT_EQ(status, "<.EOF.>");
}

TEST_F(NFCeRegistro, WritesThatChangeNothingOrOnlyTheXmlSucceed) {
    TReg_NFCELCT r = completo();
    gravar(r);
    gravar(r);  // nothing differs
    esperaIgual(ler(r), r);

    // A cancellation after the XML had to be generated again.
    r.lct_xml = "<nfeProc>novo</nfeProc>";
    gravar(r);
    r.lct_situacao = 4;
    r.lct_protocolo_cancelamento = "135260000099999";
    r.lct_justificativa_cancelamento = "Cliente desistiu da compra";
    r.lct_nfce_qrcode = "http://qr?p=2";
    gravar(r);
    esperaIgual(ler(r), r);

    // An empty XML leaves the stored one.
    TReg_NFCELCT semXml = r;
    semXml.lct_xml.clear();
    gravar(semXml);
    EXPECT_EQ(ler(r).lct_xml, "<nfeProc>novo</nfeProc>");
}

// A write over the stored record sets only the columns that differ from it, in the form the row
// keeps them (the name cut to 40, the amount at two places); the XML goes last in the same update.
TEST_F(NFCeRegistro, AnUpdateSetsOnlyTheColumnsThatChanged) {
    const TReg_NFCELCT base = completo();
    gravar(base);
    struct Caso {
        const char* nome;
        std::function<void(TReg_NFCELCT&)> muda;
        QStringList nfcelct, nfcelct1;  // the columns each update sets
    };
    const std::vector<Caso> casos = {
        {"nothing", [](TReg_NFCELCT&) {}, {}, {}},
        {"the name beyond its 40 characters",
         [](TReg_NFCELCT& r) { r.lct_cliente_nome = QString(40, 'N') + "X"; },
         {"lct_cliente_nome"},
         {}},
        {"beyond the cut only", [](TReg_NFCELCT& r) { r.lct_cliente_nome = QString(40, 'N') + "Y"; }, {}, {}},
        {"the situation and its code",
         [](TReg_NFCELCT& r) {
             r.lct_situacao = 2;
             r.lct_last_status_cod = 135;
         },
         {"lct_situacao", "lct_last_status_cod"},
         {}},
        {"the amount",
         [](TReg_NFCELCT& r) { r.lct_vlr_nota = Currency::fromRaw(355100); },
         {"lct_vlr_nota"},
         {}},
        {"the layout version and the QR code",
         [](TReg_NFCELCT& r) {
             r.lct_nfce_versao = Currency::fromRaw(31000);
             r.lct_nfce_qrcode = "http://qr?p=3";
         },
         {},
         {"lct_nfce_qrcode", "lct_nfce_versao"}},
    };
    TReg_NFCELCT r = base;
    for (const Caso& c : casos) {
        c.muda(r);
        QMap<QString, QStringList> colunas;  // by table, of every update but the XML's
        Host_SetGanchoComando([&](const Host_Comando& cmd) {
            const QString t = cmd.texto();
            if (!t.startsWith("update ")) return;
            // The XML's assignment (its pieces joined) comes last, apart from the columns.
            const QString lista = t.section(" set ", 1).section(" where ", 0, 0).section("lct_xml = ", 0, 0);
            for (const QString& atribuicao : lista.split(", ", Qt::SkipEmptyParts))
                colunas[t.section(' ', 1, 1)] << atribuicao.section(" = ", 0, 0).trimmed();
        });
        gravar(r);
        Host_SetGanchoComando({});
        EXPECT_EQ(colunas.value("nfcelct"), c.nfcelct) << c.nome;
        EXPECT_EQ(colunas.value("nfcelct1"), c.nfcelct1) << c.nome;
        TReg_NFCELCT esperado = r;
        esperado.lct_cliente_nome = r.lct_cliente_nome.left(40);
        esperaIgual(ler(r), esperado);
    }
}

// The stored text goes in pieces of 1024 characters, all of them in one statement: with the new
// row when it is one piece, else right after it; in the update of the changed columns when it
// replaces the stored one.
TEST_F(NFCeRegistro, XmlGoesInOneStatementOfPiecesOf1024) {
    // Plain texts of letters that hardly compress, so that their stored forms take one, two and
    // three pieces.
    const auto texto = [](int tamanho, unsigned semente) {
        QString t;
        for (int i = 0; i < tamanho; ++i) {
            semente = semente * 1103515245u + 12345u;
            t += QChar('a' + (semente >> 16) % 26);
        }
        return t;
    };
    struct Caso {
        int tamanho, pedacos;
        int escritasInsert;  // statements that write nfcelct for a new record
    };
    int nota = 200;
    for (const Caso& c : std::vector<Caso>{{40, 1, 1}, {1500, 2, 2}, {2800, 3, 2}}) {
        TReg_NFCELCT r = completo();
        r.lct_nota = ++nota;
        for (const unsigned semente : {1u, 2u}) {  // the insert, then the update
            const bool insert = semente == 1;
            r.lct_xml = texto(c.tamanho, semente);
            r.lct_usuario = insert ? "ANA" : "BIA";  // the update also changes a column
            int escritas = 0;
            QStringList valoresXml;  // the values of the statement that carries the XML
            Host_SetGanchoComando([&](const Host_Comando& cmd) {
                const QString t = cmd.texto();
                if (!t.startsWith("insert into nfcelct (") && !t.startsWith("update nfcelct set")) return;
                ++escritas;
                if (t.contains("lct_xml = concat(") || (insert && c.pedacos == 1)) valoresXml = cmd.valores();
            });
            QString status;
            nfce->InfoNFe_Gravar_Alterar(r, status);
            Host_SetGanchoComando({});
            ASSERT_EQ(status, "");
            EXPECT_EQ(escritas, insert ? c.escritasInsert : 1) << c.tamanho << " " << semente;
            const QString guardado = mrqtest::queryValue(
                QStringLiteral("select lct_xml from nfcelct where lct_nota = %1").arg(r.lct_nota));
            for (qsizetype i = 0; i < c.pedacos; ++i)
                EXPECT_TRUE(valoresXml.contains(guardado.mid(i * 1024, 1024)))
                    << c.tamanho << " " << semente << " piece " << i;
            for (const QString& v : valoresXml) EXPECT_LE(v.size(), 1024) << c.tamanho;
            const TReg_NFCELCT lido = ler(r);
            EXPECT_EQ(lido.lct_xml, r.lct_xml) << c.tamanho << " " << semente;
            EXPECT_EQ(lido.lct_usuario, r.lct_usuario) << c.tamanho << " " << semente;
        }
    }
}

// An update adds the QR-code row only to a record stored without one (the insert that meets an
// existing row costs the statement and the server's warning read back).
TEST_F(NFCeRegistro, QrCodeRowIsAddedOnlyWhenMissing) {
    TReg_NFCELCT r = completo();
    gravar(r);
    for (const bool apagar : {false, true}) {
        if (apagar) mrqtest::execSql("delete from nfcelct1 where lct_nota = 123");
        r.lct_nfce_qrcode = apagar ? "http://qr?p=9" : "http://qr?p=8";
        QStringList enviados;
        Host_SetGanchoComando([&](const Host_Comando& cmd) { enviados << cmd.texto(); });
        gravar(r);
        Host_SetGanchoComando({});
        const qsizetype inserts = enviados.filter("insert ignore into nfcelct1").size();
        EXPECT_EQ(inserts, apagar ? 1 : 0) << enviados.join('\n').toStdString();
        EXPECT_EQ(enviados.filter("show warnings").size(), 0);
        EXPECT_EQ(ler(r).lct_nfce_qrcode, r.lct_nfce_qrcode);
        EXPECT_EQ(mrqtest::queryValue("select count(*) from nfcelct1 where lct_nota = 123"), "1");
    }
}

TEST_F(NFCeRegistro, ResponsibleAndCsrtRowOnlyWhenOneIsGiven) {
    mrqtest::execSql(
        "insert into resptecnico (rt_id, rt_cnpj, rt_contato) values (2, '11222333000181', 'Ana')");
    TReg_NFCELCT r = completo();
    gravar(r);
    EXPECT_EQ(mrqtest::queryValue("select count(*) from nfcelct3"), "0");
    r.RespTecnico.Id = 2;
    r.HashCSRT = "aGFzaA==";
    gravar(r);
    const TReg_NFCELCT lido = ler(r);
    EXPECT_EQ(lido.RespTecnico.Id, 2);
    EXPECT_EQ(lido.RespTecnico.Contato, "Ana");
    EXPECT_EQ(lido.HashCSRT, "aGFzaA==");
}

// The responsible and CSRT row is written when what it holds changes, not on every write of the
// record (a note is written three times).
TEST_F(NFCeRegistro, ResponsibleRowIsWrittenOnlyWhenItChanges) {
    mrqtest::execSql(
        "insert into resptecnico (rt_id, rt_cnpj, rt_contato) values (2, '11222333000181', 'Ana'), "
        "(3, '11222333000262', 'Bia')");
    mrqtest::execSql("insert into csrtuf (csrt_uf, csrt_id, csrt_codigo) values ('SP', 1, '')");
    struct Caso {
        const char* nome;
        std::function<void(TReg_NFCELCT&)> muda;
        int escritas;
    };
    const std::vector<Caso> casos = {
        {"first write", [](TReg_NFCELCT&) {}, 1},
        {"nothing changed", [](TReg_NFCELCT&) {}, 0},
        {"another responsible", [](TReg_NFCELCT& r) { r.RespTecnico.Id = 3; }, 1},
        {"the hash", [](TReg_NFCELCT& r) { r.HashCSRT = "b3V0cm8="; }, 1},
        {"the CSRT state", [](TReg_NFCELCT& r) { r.CSRT.UF = "RJ"; }, 1},
        {"the CSRT id", [](TReg_NFCELCT& r) { r.CSRT.Id = 2; }, 1},
        {"again nothing", [](TReg_NFCELCT&) {}, 0},
    };
    TReg_NFCELCT r = completo();
    r.RespTecnico.Id = 2;
    r.CSRT.UF = "SP";
    r.CSRT.Id = 1;
    r.HashCSRT = "aGFzaA==";
    for (const Caso& c : casos) {
        c.muda(r);
        int escritas = 0;
        Host_SetGanchoComando(
            [&](const Host_Comando& cmd) { escritas += cmd.texto().contains("nfcelct3 ("); });
        gravar(r);
        Host_SetGanchoComando({});
        EXPECT_EQ(escritas, c.escritas) << c.nome;
        const TReg_NFCELCT lido = ler(r);
        EXPECT_EQ(lido.RespTecnico.Id, r.RespTecnico.Id) << c.nome;
        EXPECT_EQ(lido.CSRT.UF, r.CSRT.UF) << c.nome;
        EXPECT_EQ(lido.CSRT.Id, r.CSRT.Id) << c.nome;
        EXPECT_EQ(lido.HashCSRT, r.HashCSRT) << c.nome;
    }
}

TEST_F(NFCeRegistro, SaleTimeComesFromTheSaleHeaderWhenAsked) {
    TReg_NFCELCT r = completo();
    gravar(r);
    mrqtest::execSql(
        "insert into estlct1v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_hora) values (7, 14, 123, '1', "
        "'09:15:00')");
    EXPECT_EQ(ler(r, nullptr, true).lct_hora, "09:15:00");
    EXPECT_EQ(ler(r, nullptr, false).lct_hora, "");
}

TEST_F(NFCeRegistro, LastHomologationNoteOfTheBranch) {
    mrqtest::execSql(
        "insert into estlct1v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_dt_emissao) values "
        "(7, 16, 10, '1', '2026-12-12'), (7, 16, 11, '1', '2026-12-12'), (7, 16, 9, '1', '2026-12-11'), "
        "(7, 14, 50, '1', '2026-12-13'), (8, 16, 60, '1', '2026-12-13')");
    TReg_ChaveNotaTipo chave;
    QString status;
    nfce->Get_Last_NFCe_Homologacao(7, chave, status);
    EXPECT_EQ(status, "<.EOF.>");  // the sale has no NFC-e record yet
    EXPECT_EQ(chave.Nota, 11);
    mrqtest::execSql("insert into nfcelct (lct_fg, lct_tipo, lct_nota, lct_serie) values (7, 16, 11, '1')");
    nfce->Get_Last_NFCe_Homologacao(7, chave, status);
    EXPECT_EQ(status, "");
    EXPECT_EQ(chave.FG, 7);
    EXPECT_EQ(chave.Tipo, 16);
    EXPECT_EQ(chave.Serie, "1");
    nfce->Get_Last_NFCe_Homologacao(9, chave, status);
    EXPECT_EQ(status, "<.EOF.>");
}

// A write brings back only what it compares: the read before a write that carries the XML leaves
// the stored XML on the server. What the driver holds after each write is still the stored record,
// field for field what a full read gives, through a note's three writes and the cases where the
// stored form differs from the given one (a name cut, characters the code page lacks, an amount
// with more decimals, an XML already compressed, a record that lost its QR-code row).
TEST_F(NFCeRegistro, RecordHeldAfterEachWriteIsWhatAFullReadGives) {
    mrqtest::execSql(
        "insert into resptecnico (rt_id, rt_cnpj, rt_contato, rt_email, rt_telefone) values "
        "(2, '11222333000181', 'Ana', 'ana@exemplo.com.br', '1140040001'), (3, '11222333000262', 'Bia', '', "
        "'')");
    mrqtest::execSql("insert into csrtuf (csrt_uf, csrt_id, csrt_codigo) values ('SP', 1, '')");
    struct Caso {
        const char* nome;
        std::function<void(TReg_NFCELCT&)> muda;
        const char* antes = "";  // SQL run before the write
    };
    const std::vector<Caso> casos = {
        {"new record without its XML",
         [](TReg_NFCELCT& r) {
             r.lct_xml.clear();
             r.lct_chave_nfe.clear();
             r.RespTecnico = {2, "11222333000181", "Ana", "ana@exemplo.com.br", "1140040001"};
             r.CSRT.UF = "SP";
             r.CSRT.Id = 1;
         }},
        {"the signed note",
         [](TReg_NFCELCT& r) {
             r.lct_chave_nfe = "35261211222333000181650010000001231000001236";
             r.lct_xml = "<NFe>assinada</NFe>";
             r.HashCSRT = "aGFzaA==";
         },
         // the contingency entry the note went out under, which no write touches
         "insert into nfcelct2 (lct_fg, lct_tipo, lct_nota, lct_serie, lct_contingencia_dt_entrada, "
         "lct_contingencia_hr_entrada, lct_contingencia_justificativa) values (7, 14, 123, '1', "
         "'2026-12-12', '09:00:00', 'SEM INTERNET')"},
        {"the authorised note",
         [](TReg_NFCELCT& r) {
             r.lct_situacao = 2;
             r.lct_protocolo_transmissao = "135260000099999";
             r.lct_xml = "<nfeProc>autorizada</nfeProc>";
         }},
        {"cancelled without a new XML",
         [](TReg_NFCELCT& r) {
             r.lct_xml.clear();
             r.lct_situacao = 5;
             r.lct_justificativa_cancelamento = "Cliente desistiu da compra";
         }},
        {"stored forms differ from the given ones",
         [](TReg_NFCELCT& r) {
             r.lct_cliente_nome = QString::fromUtf8("JOSÉ LUCAS DA SILVA PEREIRA DE OLIVEIRA NETO E FILHOS");
             r.lct_usuario = QString::fromUtf8("ANA €");
             r.lct_vlr_nota = Currency::fromRaw(355055);
             r.lct_xml = QString::fromUtf8("<nfeProc>ő</nfeProc>");
         }},
        {"an XML given compressed",
         [](TReg_NFCELCT& r) { r.lct_xml = "+++++" + Compacta_String("<nfeProc>compactada</nfeProc>"); }},
        {"another responsible on a record without its QR-code row",
         [](TReg_NFCELCT& r) {
             r.RespTecnico = {3, "11222333000262", "Bia", "", ""};
             r.lct_nfce_qrcode = "http://qr?p=2";
             r.lct_xml = "<nfeProc>de novo</nfeProc>";
         },
         "delete from nfcelct1"},
    };
    TClass_NFCe outro(1, "99", false, false, QString(), false);
    TReg_NFCELCT r = completo();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        c.muda(r);
        if (*c.antes) mrqtest::execSql(c.antes);
        QStringList leituras;
        Host_SetGanchoComando([&](const Host_Comando& cmd) {
            if (cmd.texto().startsWith("select ")) leituras << cmd.texto();
        });
        gravar(r);
        Host_SetGanchoComando({});
        ASSERT_EQ(leituras.size(), 1);
        EXPECT_EQ(leituras.first().contains("nfcelct.*"), r.lct_xml.isEmpty())
            << leituras.first().toStdString();
        TReg_NFCELCT mantido, lido;
        nfce->Get_Registro(mantido);
        QString st;
        outro.InfoNFe_Consultar(TReg_ChaveNotaTipo{r.lct_fg, r.lct_nota, r.lct_tipo, r.lct_serie}, false, st);
        ASSERT_EQ(st, "");
        outro.Get_Registro(lido);
        esperaIgualTudo(mantido, lido);
        EXPECT_EQ(lido.lct_situacao, r.lct_situacao);  // the write did happen
    }
}
// A write after this driver's own in the same open transaction needs no read: nothing else can have
// changed the record. Whatever could have (the transaction ended and another began, another
// terminal committed a change before it, the first write was undone back to a savepoint, another
// driver wrote) brings the read back, and the rows come out as that read makes them.
TEST_F(NFCeRegistro, SecondWriteInTheSameTransactionSendsNoRead) {
    TClass_NFCe outro(1, "99", false, false, QString(), false);
    using Escrita = std::function<void()>;
    struct Caso {
        const char* nome;
        // Runs the two writes with what comes between them, under the transactions of the case.
        std::function<void(const TReg_NFCELCT&, const Escrita& primeira, const Escrita& segunda)> roteiro;
        bool leitura;
    };
    const std::vector<Caso> casos = {
        {"nothing",
         [](const TReg_NFCELCT&, const Escrita& primeira, const Escrita& segunda) {
             TransacaoHost t;
             primeira();
             segunda();
             t.Commit();
         },
         false},
        // The first write is undone: the second must insert the record again.
        {"a rollback, then a new transaction",
         [](const TReg_NFCELCT&, const Escrita& primeira, const Escrita& segunda) {
             {
                 TransacaoHost t;
                 primeira();
                 t.Rollback();
             }
             TransacaoHost t;
             segunda();
             t.Commit();
         },
         true},
        {"another terminal's change committed before a new transaction",
         [](const TReg_NFCELCT& r, const Escrita& primeira, const Escrita& segunda) {
             {
                 TransacaoHost t;
                 primeira();
                 t.Commit();
             }
             mrqtest::execSql(QStringLiteral("update nfcelct set lct_usuario = 'BIA' where lct_nota = %1")
                                  .arg(r.lct_nota));
             TransacaoHost t;
             segunda();
             t.Commit();
         },
         true},
        {"the first write undone back to a savepoint",
         [](const TReg_NFCELCT&, const Escrita& primeira, const Escrita& segunda) {
             TransacaoHost t;
             {
                 PontoTransacao ponto(1, QStringLiteral("registro"));
                 primeira();
             }
             segunda();
             t.Commit();
         },
         true},
        {"another driver's write of the record",
         [&outro](const TReg_NFCELCT& r, const Escrita& primeira, const Escrita& segunda) {
             TransacaoHost t;
             primeira();
             TReg_NFCELCT mudado = r;
             mudado.lct_usuario = "BIA";
             QString st;
             outro.InfoNFe_Gravar_Alterar(mudado, st);
             EXPECT_EQ(st, "");
             segunda();
             t.Commit();
         },
         true},
    };
    int nota = 300;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TReg_NFCELCT r = completo();
        r.lct_nota = ++nota;
        r.lct_xml.clear();
        r.lct_situacao = 0;
        TReg_NFCELCT assinada = r;
        assinada.lct_xml = "<NFe>assinada</NFe>";
        assinada.lct_nfce_digest_value = "b3V0cm8=";
        int leituras = 0;
        TReg_NFCELCT mantido;
        c.roteiro(
            r, [&] { gravar(r); },
            [&] {
                Host_SetGanchoComando(
                    [&](const Host_Comando& cmd) { leituras += cmd.texto().startsWith("select "); });
                gravar(assinada);
                Host_SetGanchoComando({});
                nfce->Get_Registro(mantido);
            });
        EXPECT_EQ(leituras, c.leitura ? 1 : 0);
        QString st;
        outro.InfoNFe_Consultar(TReg_ChaveNotaTipo{r.lct_fg, r.lct_nota, r.lct_tipo, r.lct_serie}, false, st);
        ASSERT_EQ(st, "");
        TReg_NFCELCT lido;
        outro.Get_Registro(lido);
        esperaIgual(lido, assinada);  // the user the two writes gave, whatever came between
        esperaIgual(mantido, lido);
    }
}

// The transfer request a note was issued for comes with the record; a note without one reads 0.
TEST_F(NFCeRegistro, LinkedRequestIsReadWithTheRecord) {
    TReg_NFCELCT r = completo();
    gravar(r);
    TReg_NFCELCT sem = completo();
    sem.lct_nota = 124;
    gravar(sem);
    mrqtest::execSql(
        "insert into requisicao_vinculo_estlct1v (lct_fg, lct_tipo, lct_nota, lct_serie, req_fg, req_numero, "
        "req_serie, req_status) values (7, 14, 123, '1', 7, 12345678901, 2, 3)");
    struct Caso {
        int nota;
        std::int64_t numero;
        int serie;
        int situacao;
    } casos[] = {{123, 12345678901, 2, 3}, {124, 0, 0, 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nota);
        r.lct_nota = c.nota;
        const TReg_NFCELCT lido = ler(r);
        EXPECT_EQ(lido.req_numero, c.numero);
        EXPECT_EQ(lido.req_serie, c.serie);
        EXPECT_EQ(lido.req_status, c.situacao);
    }
}

// Where the host controls replication, a write of the record switches it on for the branch first.
TEST_F(NFCeRegistro, WriteSwitchesReplicationOnWhenTheHostControlsIt) {
    const QString filial = ParametrosHost::Texto(ParametroHost::FilialFisica);
    const QString controlada = ParametrosHost::Texto(ParametroHost::ReplicacaoControlada);
    ParametrosHost::Definir(ParametroHost::FilialFisica, "4");
    int nota = 300;
    for (const QString& ligado : {QStringLiteral("1"), QStringLiteral("0")}) {
        SCOPED_TRACE(ligado.toStdString());
        ParametrosHost::Definir(ParametroHost::ReplicacaoControlada, ligado);
        QStringList replicacao;
        Host_SetGanchoLog([&](const QString& texto, const QString&, const QString&) {
            if (texto.startsWith("SetReplic")) replicacao << texto;
        });
        TReg_NFCELCT r = completo();
        r.lct_nota = ++nota;
        gravar(r);
        Host_SetGanchoLog({});
        EXPECT_EQ(replicacao, ligado == "1" ? QStringList{"SetReplic filial=4 ligado=1"} : QStringList());
    }
    ParametrosHost::Definir(ParametroHost::ReplicacaoControlada, controlada);
    ParametrosHost::Definir(ParametroHost::FilialFisica, filial);
}
