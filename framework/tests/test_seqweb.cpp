// Central numbering client against the central server stand-in on a free loopback port: the form
// it posts, the reply handed back unchanged, and the reply text of every failure (it never raises).
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "framework/ParametrosHost.h"
#include "framework/UtilDLL_SeqWEB.h"
#include "platform/host/dk_cmyf.h"
#include "platform/services/central/ServidorCentralSeq.h"
#include "testing/Printers.h"

namespace {

using mrqservices::RespostaCentral;
using mrqservices::ServidorCentralSeq;

// This text follows the address prefix whenever the central-server address parameter is empty or
// blank, and it must match the library's text character for character.
const QString kSemEndereco = QStringLiteral(
    "Não será possivel continuar o processo, o Quorvel está utilizando QuorNelvor e será necessário infomar "
    "um "
    "servidor WEB para sequenciamento. Parâmetros -> Parametros -> Guia \"Controle de Filial\"");

// The suite configures the host once on a temporary folder. Each test gets a fresh
// ServidorCentralSeq on its own port, with the central address parameter pointed at that server's
// /seq/ directory. Because of this, a test that changes the parameter leaves nothing behind for
// the next one.
class SeqWEB : public ::testing::Test {
protected:
    // The temporary folder sits in a static member so it outlives every test of the suite;
    // TearDownTestSuite removes it.
    static void SetUpTestSuite() {
        pasta_ = std::make_unique<QTemporaryDir>();
        Host_Configurar(pasta_->path());
    }
    static void TearDownTestSuite() { pasta_.reset(); }

    void SetUp() override {
        servidor_ = std::make_unique<ServidorCentralSeq>();
        // iniciar returns the listening port. A value of zero or less stops the test here, since
        // every address is built from it.
        porta_ = servidor_->iniciar();
        ASSERT_GT(porta_, 0);
        ParametrosHost::Definir(ParametroHost::EnderecoServidorCentral,
                                QStringLiteral("http://127.0.0.1:%1/seq/").arg(porta_));
    }
    void TearDown() override { servidor_.reset(); }

    // Every field is filled, including a non-ASCII user name and a parametro3 holding '&', '=',
    // '%' and 'ç', which the form encoding must carry through intact.
    static TParamSeqWEB pedido(std::uint8_t operacao) {
        TParamSeqWEB p;
        p.idfgfisica = 12;
        p.idfglogada = 7;
        p.idusuariologado = QStringLiteral("JOÃO");
        p.idoperacao = operacao;
        p.parametro1 = QStringLiteral("select lct_fg from estlct1t where lct_fg=7 and lct_serie=\"1\"");
        p.parametro2 = QStringLiteral("S");
        p.parametro3 = QStringLiteral("TRN0007000000012301 & ç=%");
        return p;
    }

    static inline std::unique_ptr<QTemporaryDir> pasta_;
    std::unique_ptr<ServidorCentralSeq> servidor_;
    int porta_ = 0;
};

// For both endpoints, the queued reply comes back in Retorno exactly as sent, with spaces, CR/LF
// and accented letters kept. Valor is set to -1 whatever it held before (55). The form is posted
// url-encoded, with the seven fields in declaration order.
TEST_F(SeqWEB, PostaOFormularioEmOrdemEDevolveARespostaSemMudanca) {
    struct Caso {
        const char* endpoint;
        void (*executar)(const TParamSeqWEB&, int, TRetornoSeqWEB&);
        std::uint8_t operacao;
        QString resposta;
    } casos[] = {
        {"get_ids.php", ExecPHP_GetSeqWEB, 14, QStringLiteral("REC_LOCK:012")},
        {"get_ids.php", ExecPHP_GetSeqWEB, 18, QStringLiteral("NFE_TO_RECYCLE:000123\r\n")},
        {"set_ids.php", ExecPHP_SetSeqWEB, 13, QStringLiteral(" NFE_OK é ")},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.endpoint);
        // The reply is queued for the endpoint before the call, so the server answers this request
        // with it.
        servidor_->responder(QString::fromLatin1(k.endpoint), k.resposta);
        TRetornoSeqWEB r;
        r.Valor = 55;
        k.executar(pedido(k.operacao), 90, r);
        EXPECT_EQ(r.Retorno, k.resposta);
        EXPECT_EQ(r.Valor, -1);

        // The last request is the one just made; the count checked after the loop shows that each
        // case sent exactly one request, 3 in all.
        const auto reqs = servidor_->requisicoes();
        ASSERT_FALSE(reqs.isEmpty());
        const auto& req = reqs.last();
        EXPECT_EQ(req.caminho, QStringLiteral("/seq/") + QString::fromLatin1(k.endpoint));
        EXPECT_EQ(req.contentType, "application/x-www-form-urlencoded");
        EXPECT_EQ(req.nomes(), QStringList({"idfgfisica", "idfglogada", "idusuariologado", "idoperacao",
                                            "parametro1", "parametro2", "parametro3"}));
        const TParamSeqWEB p = pedido(k.operacao);
        EXPECT_EQ(req.campo("idfgfisica"), "12");
        EXPECT_EQ(req.campo("idfglogada"), "7");
        EXPECT_EQ(req.campo("idusuariologado"), p.idusuariologado);
        EXPECT_EQ(req.campo("idoperacao"), QString::number(k.operacao));
        EXPECT_EQ(req.campo("parametro1"), p.parametro1);
        EXPECT_EQ(req.campo("parametro2"), "S");
        EXPECT_EQ(req.campo("parametro3"), p.parametro3);
    }
    EXPECT_EQ(servidor_->requisicoes().size(), 3);
}

// This test replaces the address set in SetUp with a directory that lacks its closing slash and
// sends a parametro1 of 300 digits. No reply is queued for this endpoint, and the call still
// receives NFE_OK.
TEST_F(SeqWEB, DiretorioSemBarraETextosLongos) {
    ParametrosHost::Definir(ParametroHost::EnderecoServidorCentral,
                            QStringLiteral("http://127.0.0.1:%1/central/seq").arg(porta_));
    TParamSeqWEB p = pedido(19);
    p.parametro1 = QString(300, QLatin1Char('9'));
    TRetornoSeqWEB r;
    ExecPHP_GetSeqWEB(p, 90, r);
    EXPECT_EQ(r.Retorno, "NFE_OK");
    const auto req = servidor_->requisicoes().value(0);
    // A directory written without its closing "/" still reaches the endpoint inside it.
    EXPECT_EQ(req.caminho, "/central/seq/get_ids.php");
    // Texts travel in records of 255 characters.
    EXPECT_EQ(req.campo("parametro1"), QString(255, QLatin1Char('9')));
}

// The address taken apart once is kept only while its parameter stays the same.
TEST_F(SeqWEB, EnderecoMudadoValeNoPostSeguinte) {
    // Four addresses are set in turn. The third, empty, must fail before any request is sent. The
    // fourth must reach /seq/ again rather than the /central/seq taken apart on the second call.
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(porta_);
    const QString enderecos[] = {base + "/seq/", base + "/central/seq", QString(), base + "/seq/"};
    const char* caminhos[] = {"/seq/get_ids.php", "/central/seq/get_ids.php", nullptr, "/seq/get_ids.php"};
    qsizetype chegaram = 0;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ParametrosHost::Definir(ParametroHost::EnderecoServidorCentral, enderecos[i]);
        TRetornoSeqWEB r;
        ExecPHP_GetSeqWEB(pedido(19), 90, r);
        // With no address, no request leaves, so chegaram is not advanced and the request count is
        // not checked for this step.
        if (!caminhos[i]) {
            EXPECT_TRUE(r.Retorno.startsWith(QStringLiteral("Não foi possível recuperar o endereço")));
            continue;
        }
        // chegaram counts the requests expected so far, and the ASSERT stops the iteration as soon
        // as the server's count differs from it.
        ASSERT_EQ(servidor_->requisicoes().size(), ++chegaram);
        EXPECT_EQ(servidor_->requisicoes().last().caminho, caminhos[i]);
    }
}

// Each case sets the address parameter, queues a reply when it has one and fills the return record
// with stale values. Whatever fails, the call must not throw, Retorno must start with the expected
// text, Valor must be -1 and the three Aux fields must be cleared. The server sees a request only
// in the cases where the failure comes from its reply.
TEST_F(SeqWEB, FalhasViramTextoDaResposta) {
    const QString get = QStringLiteral("Erro em ExecPHP_GetSeqWEB: ");
    const QString set = QStringLiteral("Erro em ExecPHP_SetSeqWEB: ");
    // Address failures begin with this text, followed by the status Extrai_URL gives for that
    // address.
    const QString endereco = QStringLiteral("Não foi possível recuperar o endereço do servidor: ");
    const QString url = QStringLiteral("http://127.0.0.1:%1").arg(porta_);
    struct Caso {
        const char* nome;
        bool set;
        std::uint8_t operacao;
        QString parametro133;
        RespostaCentral resposta;  // queued when it has a text or a status
        int timeout;
        QString esperadoInicio;
        bool chegaAoServidor;
    } casos[] = {
        {"operação 0", false, 0, url + "/seq/", {}, 90, QStringLiteral("Operação não suportada."), false},
        {"operação 0 set", true, 0, url + "/seq/", {}, 90, QStringLiteral("Operação não suportada."), false},
        {"sem endereço", false, 14, QString(), {}, 90, endereco + kSemEndereco, false},
        {"endereço em branco", true, 13, QStringLiteral("   "), {}, 90, endereco + kSemEndereco, false},
        {"sem diretório", false, 14, url + "/", {}, 90, endereco + "Erro extraindo diretorio da URL ", false},
        {"porta inválida",
         false,
         14,
         QStringLiteral("http://127.0.0.1:abc/seq/"),
         {},
         90,
         endereco + "Erro extraindo porta da URL ",
         false},
        {"sem servidor",
         true,
         13,
         QStringLiteral("http://:8080/seq/"),
         {},
         90,
         endereco + "Erro extraindo servidor da URL ",
         false},
        {"erro HTTP",
         false,
         18,
         url + "/seq/",
         {QStringLiteral("falha no PHP"), 500, 0},
         90,
         get + "HTTP/1.1 500",
         true},
        {"não encontrado",
         true,
         13,
         url + "/seq/",
         {QStringLiteral("sem arquivo"), 404, 0},
         90,
         set + "HTTP/1.1 404",
         true},
        {"tempo esgotado",
         true,
         13,
         url + "/seq/",
         {QStringLiteral("tarde"), 200, 3000},
         1,
         set + "Tempo esgotado",
         true},
        {"ninguém escuta",
         false,
         19,
         QStringLiteral("http://127.0.0.1:1/seq/"),
         {},
         5,
         get + "Não foi possível conectar a 127.0.0.1:1",
         false},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        const qsizetype antes = servidor_->requisicoes().size();
        ParametrosHost::Definir(ParametroHost::EnderecoServidorCentral, k.parametro133);
        // Only cases with a reply text queue one. Cases that fail before sending, or that send to
        // a port nothing listens on, need none.
        if (!k.resposta.texto.isEmpty())
            servidor_->responder(k.set ? QStringLiteral("set_ids.php") : QStringLiteral("get_ids.php"),
                                 k.resposta);
        TRetornoSeqWEB r;
        r.Retorno = QStringLiteral("velho");
        r.Valor = 9;
        r.Aux1 = r.Aux2 = r.Aux3 = 3;
        // The ternary picks the set or get call for the case; both return void, so the conditional
        // expression is well formed.
        EXPECT_NO_THROW(k.set ? ExecPHP_SetSeqWEB(pedido(k.operacao), k.timeout, r)
                              : ExecPHP_GetSeqWEB(pedido(k.operacao), k.timeout, r));
        EXPECT_TRUE(r.Retorno.startsWith(k.esperadoInicio)) << r.Retorno.toStdString();
        EXPECT_EQ(r.Valor, -1);
        // The Aux fields were each preset to 3, and a sum of 0 shows they were cleared.
        EXPECT_EQ(r.Aux1 + r.Aux2 + r.Aux3, 0);
        EXPECT_EQ(servidor_->requisicoes().size(), antes + (k.chegaAoServidor ? 1 : 0));
    }
}

// Init_ParamSeqWEB clears the request through a reference and Init_ParamSeqWEB2 through a pointer.
// Init_RetornoSeqWEB leaves Retorno null, not merely empty, and sets Valor to -1. The two id
// functions return operations 19 and 13 unchanged.
TEST_F(SeqWEB, RegistrosLimpos) {
    TParamSeqWEB p = pedido(20);
    Init_ParamSeqWEB(p);
    EXPECT_EQ(p.idfgfisica + p.idfglogada + p.idoperacao, 0);
    EXPECT_TRUE(p.idusuariologado.isEmpty() && p.parametro1.isEmpty() && p.parametro2.isEmpty() &&
                p.parametro3.isEmpty());
    TParamSeqWEB q = pedido(20);
    Init_ParamSeqWEB2(&q);
    EXPECT_EQ(q.idoperacao, 0);
    EXPECT_TRUE(q.parametro3.isEmpty());
    // The aggregate fills Retorno, Valor and the three Aux fields in that order.
    TRetornoSeqWEB r{QStringLiteral("x"), 4, 1, 2, 3};
    Init_RetornoSeqWEB(r);
    EXPECT_TRUE(r.Retorno.isNull());
    EXPECT_EQ(r.Valor, -1);
    EXPECT_EQ(Get_IdOperacaoSeqWEB(19), 19);
    EXPECT_EQ(Get_IdOperacaoSetSeqWEB(13), 13);
}

}  // namespace
