// The HTTP form post against a small local server.
#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>
#include <vector>

#include "platform/codec/Win1252.h"
#include "platform/host/dk_comtcp.h"

namespace {

// Runs an httplib server on a loopback port chosen at bind time, with four POST routes: one
// records the body and content type and answers with a non-ASCII byte, one always answers 500, one
// answers whatever status and body the test sets, and one answers only after 2.5 s.
class FormPost : public ::testing::Test {
protected:
    void SetUp() override {
        server.Post("/seq/get_ids.php", [this](const httplib::Request& req, httplib::Response& res) {
            lastBody = req.body;
            lastType = req.get_header_value("Content-Type");
            // The byte 0xE9 is é in Windows-1252, and the test expects it back as U+00E9, so the
            // reply is decoded from that code page.
            res.set_content(std::string("NFE_OK;123 \xe9"), "text/plain");
        });
        server.Post("/erro.php", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("falha no servidor", "text/plain");
        });
        server.Post("/tabela.php", [this](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            // A 3xx gets a Location header, so a client could follow it; the status table expects
            // it to raise instead.
            if (status >= 300 && status < 400) res.set_header("Location", "/seq/get_ids.php");
            if (!corpo.empty()) res.set_content(corpo, "text/plain");
        });
        server.Post("/lento.php", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            res.set_content("tarde", "text/plain");
        });
        // Binding to any free port first lets the tests learn the port before the server listens
        // on its own thread; the wait loop keeps a post from coming before the server runs.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // NoAnswerInTimeAndNoServerRaise stops and joins the server itself, then leaves a no-op thread
    // so this join still has a joinable thread.
    void TearDown() override {
        server.stop();
        thread.join();
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::string lastBody, lastType;
    int status = 200;  // what /tabela.php answers
    // Body /tabela.php answers with; when it is empty, no content is set.
    std::string corpo;
};

TEST_F(FormPost, PostsFieldsInOrderAsWindows1252AndReturnsTheBody) {
    // A last argument of 1 drops the fields gathered before it: the expected body has no "velho".
    AddParametroToPost("velho", "descartado", 1);
    AddParametroToPost("idfgfisica", "1", 1);
    AddParametroToPost("idusuariologado", "JOSÉ & CIA", 0);
    AddParametroToPost("parametro1", "a=b", 0);
    // Given without a leading slash, the path still reaches /seq/get_ids.php.
    const QString resposta = Envia_Str("127.0.0.1", QString::number(port), "seq/get_ids.php", 5);
    EXPECT_EQ(resposta, QString("NFE_OK;123 \u00e9"));
    // É goes out as %C9, its single Windows-1252 byte, and the space, & and = are escaped so the
    // values cannot split fields.
    EXPECT_EQ(lastBody, "idfgfisica=1&idusuariologado=JOS%C9%20%26%20CIA&parametro1=a%3Db");
    EXPECT_EQ(lastType, "application/x-www-form-urlencoded");
}

TEST_F(FormPost, ErrorStatusCarriesTheReplyBody) {
    AddParametroToPost("x", "1", 1);
    try {
        Envia_Str("127.0.0.1", QString::number(port), "/erro.php", 5);
        FAIL() << "error status returned as a reply";
    } catch (const EIdHTTPProtocolException& e) {
        EXPECT_EQ(e.ErrorCode(), 500);
        EXPECT_EQ(e.ErrorMessage(), "falha no servidor");
        // Message carries the status line, while ErrorMessage holds only the reply body.
        EXPECT_TRUE(e.Message().startsWith("HTTP/1.1 500")) << e.Message().toStdString();
    }
}

TEST_F(FormPost, NoAnswerInTimeAndNoServerRaise) {
    AddParametroToPost("x", "1", 1);
    // A 1 s timeout against the 2.5 s route must raise.
    EXPECT_THROW(Envia_Str("127.0.0.1", QString::number(port), "/lento.php", 1), Exception);
    server.stop();
    thread.join();
    thread = std::thread([] {});
    // With the server stopped, the same port refuses the connection, which also raises.
    EXPECT_THROW(Envia_Str("127.0.0.1", QString::number(port), "/seq/get_ids.php", 1), Exception);
}

}  // namespace

namespace {

// The post trace reports every post once it is over, answered or failed, with what it sent, so a
// benchmark can make the same post again and leave its time out.
TEST_F(FormPost, TraceReportsEveryPostWithItsFieldsAndWindow) {
    std::vector<Host_Post> vistos;
    // The previous hook is kept so it can be put back; once it is back, the third post goes
    // unreported.
    const Host_GanchoPost anterior = Host_SetGanchoPost([&](const Host_Post& p) { vistos.push_back(p); });
    AddParametroToPost("idfgfisica", "7", 1);
    AddParametroToPost("parametro1", "select 1", 0);
    Envia_Str("127.0.0.1", QString::number(port), "seq/get_ids.php", 5);
    AddParametroToPost("x", "1", 1);
    // A post that fails is reported too.
    EXPECT_THROW(Envia_Str("127.0.0.1", QString::number(port), "/erro.php", 5), EIdHTTPProtocolException);
    Host_SetGanchoPost(anterior);
    Envia_Str("127.0.0.1", QString::number(port), "seq/get_ids.php", 5);  // trace off: not reported

    ASSERT_EQ(vistos.size(), 2u);
    const QList<QPair<QString, QString>> campos = {{"idfgfisica", "7"}, {"parametro1", "select 1"}};
    EXPECT_EQ(vistos[0].campos, campos);
    EXPECT_EQ(vistos[0].host, "127.0.0.1");
    EXPECT_EQ(vistos[0].porta, QString::number(port));
    EXPECT_EQ(vistos[0].caminho, "seq/get_ids.php");
    EXPECT_EQ(vistos[0].timeoutSegundos, 5);
    EXPECT_EQ(vistos[1].caminho, "/erro.php");
    for (const Host_Post& p : vistos) {
        EXPECT_GT(p.inicioNs, 0);
        EXPECT_GT(p.fimNs, p.inicioNs);
    }
    // The first report ends before the second starts, so reports follow the order of the posts.
    EXPECT_LE(vistos[0].fimNs, vistos[1].inicioNs);
}

}  // namespace

namespace {

// Only a success with a body is an answer. Any other status, a redirection too, raises with the
// status and the body; a success without a body raises saying so (a caller may tell it apart, even
// behind a prefix); a reply beyond the limit is not read whole.
TEST_F(FormPost, StatusesAndBodies) {
    struct Caso {
        const char* nome;
        int status;
        std::string corpo;
        const char* resposta;  // nullptr: raises
        bool vazia = false;    // raises as an empty answer
    };
    const std::vector<Caso> casos = {
        {"200 with a body", 200, "NFE_OK", "NFE_OK"},
        {"201 with a body", 201, "REC_N_EXIST", "REC_N_EXIST"},
        {"200 without a body", 200, "", nullptr, true},
        {"204", 204, "", nullptr, true},
        {"301", 301, "movido", nullptr},
        {"302 without a body", 302, "", nullptr},
        {"303", 303, "veja outro", nullptr},
        {"404", 404, "nao achado", nullptr},
        {"500", 500, "falha", nullptr},
        {"a body of the limit", 200, std::string(Host_kLimiteResposta, 'x'), "limite"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The /tabela.php handler reads status and corpo on each request, so each case sets them
        // just before its post.
        status = c.status;
        corpo = c.corpo;
        AddParametroToPost("x", "1", 1);
        try {
            const QString r = Envia_Str("127.0.0.1", QString::number(port), "tabela.php", 5);
            ASSERT_TRUE(c.resposta) << "answered " << r.left(40).toStdString();
            // The "limite" marker stands for the case's own body, so a body of exactly
            // Host_kLimiteResposta bytes comes back whole.
            EXPECT_EQ(r.toStdString(), std::string(c.resposta) == "limite" ? c.corpo : c.resposta);
        } catch (const EIdHTTPProtocolException& e) {
            EXPECT_FALSE(c.resposta);
            EXPECT_EQ(e.ErrorCode(), c.status);
            EXPECT_EQ(e.ErrorMessage().toStdString(), c.corpo);
            EXPECT_TRUE(e.Message().contains(QStringLiteral("HTTP/1.1 %1").arg(c.status)))
                << e.Message().toStdString();
            // The empty-answer mark must still be found behind a prefix a caller adds.
            EXPECT_EQ(isRespostaVazia(e.Message()), c.vazia);
            EXPECT_EQ(isRespostaVazia("Erro em ExecPHP_GetSeqWEB: " + e.Message()), c.vazia);
        }
    }
    // One byte over the limit and a 20 MiB body (20 << 20 = 20971520 bytes) must both raise a
    // plain Exception that names the limit.
    for (const std::size_t tamanho : {std::size_t(Host_kLimiteResposta) + 1, std::size_t(20) << 20}) {
        status = 200;
        corpo.assign(tamanho, 'y');
        AddParametroToPost("x", "1", 1);
        try {
            Envia_Str("127.0.0.1", QString::number(port), "tabela.php", 5);
            ADD_FAILURE() << tamanho << " bytes answered";
        } catch (const EIdHTTPProtocolException&) {
            // Listed before the Exception handler, so a size failure reported as an HTTP status is
            // flagged instead of passing.
            ADD_FAILURE() << "taken for a status";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains("maior que o limite")) << e.Message().toStdString();
            EXPECT_FALSE(isRespostaVazia(e.Message()));
        }
    }
}

}  // namespace
