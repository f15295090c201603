// Terminals of one branch and NF-e series, each a process of its own with its own connection,
// posting whole NF-e notes through the posting controller (transfers and customer returns), with
// the central numbering server watching the database's sessions and the SEFAZ stand-in authorising.
// A terminal loses its connection after the central server granted its number, before its header:
// the press fails and the entry keeps the number. Another terminal posting in between is offered that
// number (its session ended); the first terminal's second press then posts another number and says
// why, or, with nobody in between, posts the number it kept. No number goes to two notes, and every
// NF-e is authorised.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "documents/uClass_Venda.h"
#include "fiscal/tests/ProgramaNFeTeste.h"
#include "fiscal/uClass_NFe.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "platform/host/dk_cmyf.h"
#include "platform/services/central/ServidorCentralSeq.h"
#include "products/uClass_Produto.h"
#include "testing/LinhasDoFilho.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/EmissorNFe.h"
#include "transfer_screen/EstadoLancamento.h"
#include "transfer_screen/LancamentoNota.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/tests/EntradaDemoTeste.h"
#include "transfer_screen/tests/ItemTributacaoTeste.h"
#include "transfer_screen/tests/TelaTeste.h"

namespace terminais_nfe_guardada {

using P = ParametroHost;
using namespace PoliticaCaixas;

// Until the server has let go of the session of that connection id (its locks, and the central
// server then sees it ended); false when it did not.
bool esperarFimDaSessao(const std::function<QString(const QString&)>& valor, const QString& conexao) {
    for (int i = 0; i < 400; ++i) {
        if (valor("select count(*) from information_schema.processlist where id = " + conexao) == "0")
            return true;
        QThread::msleep(25);
    }
    return false;
}

// One terminal of the branch: an entry typed once (a transfer NF-e to branch 2, or a customer
// return NF-e of the demo's sale 500) and its presses of the post key, on the controller's own
// connection.
class Terminal : mrqtest::ObjetosLancamento {
public:
    explicit Terminal(const QString& tipo) : retorno_(tipo == QLatin1String("retorno")) {
        venda.Set_PausaCentral(0);
        entrada();
        lancamento = std::make_unique<TLancamentoNota>(transferencia, produto, venda, compra, tela, modo_);
        lancamento->CriarDriverNFe = [](int filial) {
            TReg_PARNFE r = programanfe::Configuracao();
            r.Timeout = 10000;  // a slow answer on a busy machine is not taken for none
            return std::make_unique<TClass_NFe>(2, QString::number(filial), false, false, true, QString(),
                                                false, std::make_unique<programanfe::ConfigFilial>(r));
        };
        // The connection lost on the note's header, once the numbering gave its number: killed by
        // the server at another session's request, as a dropped network or a restart would end it.
        Host_SetGanchoComando([this](const Host_Comando& c) {
            if (!perder_) return;
            const QString sql = c.texto().trimmed().toLower();
            if (!sql.startsWith(QLatin1String("insert into estlct1t")) &&
                !sql.startsWith(QLatin1String("insert into estlct1v")))
                return;
            perder_ = false;
            const QString id = QString::number(Host_IdConexao());
            mrqtest::OutraConexao outra;
            outra.exec("kill " + id);
            if (!esperarFimDaSessao([&](const QString& s) { return outra.valor(s); }, id))
                linha("ERRO:a sessão morta não terminou");
            linha("PERDIDA:" + id);
        });
    }

    void Perder() { perder_ = true; }

    // One press: what the clerk was told, the note it posted and the renumbering notice.
    void Lancar() {
        LimparRoteiro();
        LimparTranscricao();
        if (retorno_) {
            EXPECT_EQ(lancamento->Checar_EmissorFiscal(TTipoDocumentoFiscal::NFe, 6, 2), "");
            mrqtest::confirmarProcessamento();
        }
        for (int i = 0; i < 6; ++i) Enfileirar(Resposta::Valor(QString()));
        TResultadoLancamento r = TResultadoLancamento::Falhou;
        try {
            r = lancamento->Lancar(estado);
        } catch (const std::exception& e) {
            linha(QStringLiteral("EXCECAO:") + QString::fromUtf8(e.what()));
        }
        LimparRoteiro();
        if (r == TResultadoLancamento::Lancado) {
            const TEmissorNFe* emissor = lancamento->EmissorNFe();
            linha("NUM:" + QString::number(emissor ? emissor->Registro().lct_nota : 0));
        } else {
            linha("FALHOU:" + lancamento->Falha().Status);
        }
        for (const Registro& c : Transcricao()) linha("CAIXA:" + c.caixa.texto);
        linha("AVISO:" + lancamento->Aviso_Numeracao());
    }

    // A text on one line of the terminal's output.
    static QString umaLinha(QString texto) {
        return texto.replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    static void linha(const QString& texto) { std::cout << umaLinha(texto).toStdString() << std::endl; }

private:
    // As the form hands the entry over: branch 1's NF-e series "1", customer 9000/2 of SP, one
    // sunscreen at 35.00 (for a return, line 2 of the paper sale 500 it takes back).
    void entrada() {
        TContextoTributacaoItem& c = tela.Contexto;
        if (retorno_) {
            c.FilialVendaOrigem = 1;
            c.TipoVendaOrigem = static_cast<int>(TOperacaoVenda::VendaFormularioM1);
            c.NotaVendaOrigem = 500;
            c.SerieVendaOrigem = "--";
            estado.DevolucaoCFOP = true;
            TReg_VinculoLcto& o = estado.VinculosDigitados.Origem;
            o.VincFG = 1;
            o.VincNota = 500;
            o.VincTipo = TClass_Venda::Get_NumTipo(TOperacaoVenda::VendaFormularioM1);
            o.VincSerie = "--";
            o.VincDataEmissao = QDateTime::currentDateTime();
        }
        mrqtest::entradaDemo(*this, retorno_ ? 6 : 0,
                             retorno_ ? "Retorno Cliente" : "Transferência de Mercadorias",
                             QDateTime::currentDateTime());
        TEntradaVenda& e = dados.Entrada;
        c.TipoNota = e.TipoNota = 2;
        e.Serie = "1";
        e.Empresa = "9000";
        e.Cliente = "2";
        if (!retorno_) e.FilialDestino = 2;
        e.ParteRegistro.Nome = "DROGARIA EXEMPLO LTDA - CAMPINAS";
        estado.DocumentoFiscal = TTipoDocumentoFiscal::NFe;
        estado.Cliente.Nome = e.ParteRegistro.Nome;
        estado.Cliente.UF = "SP";
        estado.Cliente.CPFCNPJ = "11222333000262";
        estado.Cliente.Inscricao = "110042505014";
        mrqtest::adicionarLinha(estado.Itens(), tela, caixa, "1004", 1, "35.00", QString(), 0,
                                retorno_ ? 2 : -1);
        e.CFOPCaixa = caixa.itens.value(0).left(4).toInt();
        e.ValorNota = e.Bruto = estado.Itens().Bruto();
    }

    bool retorno_;
    bool perder_ = false;
    TModoInvocacao modo_;
};

// One terminal in a process of its own (MRQ_TERMINAL_TIPO "transf" or "retorno"), on the parent's
// database and program folder (MRQ415_TEST_ANEXAR), driven by lines on its input:
//   PERDER   the next press loses its connection on the note's header
//   LANCAR   one press: "NUM:<n>" or "FALHOU:<status>", "CAIXA:<text>" per box, "AVISO:<notice>"
//   FIM      ends, its session with it
// It prints "PRONTO" once its entry is typed, "PERDIDA:<connection id>" when the connection went,
// "ERRO:" when a check of its own failed, and "OK" after each command.
TEST(TerminalNFeGuardada, DISABLED_Filho) {
    mrqtest::useDatabase();
    programanfe::Programa& p = programanfe::Atual();
    p.serie = qEnvironmentVariable("MRQ415_NFE_SERIE");
    p.senha = qEnvironmentVariable("MRQ415_NFE_SENHA");
    p.arquivoA1 = programanfe::NoPrograma("Certificado/cd_" + p.serie + ".pfx");
    mrqtest::prepararTela({{P::SerieTresCaracteres, "0"}, {P::IntegracaoKV7, "0"}});
    ParametrosHost::Definir(P::EnderecoServidorCentral, qEnvironmentVariable("MRQ415_NFE_CENTRAL"));
    Terminal terminal(qEnvironmentVariable("MRQ_TERMINAL_TIPO"));
    Terminal::linha("PRONTO");
    for (std::string texto; std::getline(std::cin, texto);) {
        const QString comando = QString::fromStdString(texto).trimmed();
        if (comando == QLatin1String("FIM")) break;
        if (comando == QLatin1String("PERDER")) terminal.Perder();
        if (comando == QLatin1String("LANCAR")) terminal.Lancar();
        if (::testing::Test::HasFailure()) Terminal::linha("ERRO:verificação do terminal falhou");
        Terminal::linha("OK");
    }
}

class TerminaisNFeGuardada : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        mrqtest::carregarDemoComSaldos({"03_masterdata.sql", "03_masterdata_cadastros.sql", "04_products.sql",
                                        "07_transfer_screen_partes.sql", "07_transfer_screen_tributacao.sql",
                                        "07_transfer_screen_destino.sql", "07_transfer_screen_processar.sql",
                                        "07_transfer_screen_venda.sql", "10_customers.sql", "11_payments.sql",
                                        "08_fiscal_modelos.sql", "08_fiscal_nfe.sql"},
                                       "guardada");
        mrqtest::execSql(
            "insert ignore into parmodnf (mod_id, mod_tipo_documento, mod_descricao, mod_modelo_livro, "
            "mod_especie_livro, mod_modelo_sintegra, mod_modelo_sped) values (55, 1, 'NF-e 55', '55', "
            "'NFE', '55', '55')");
        mrqtest::execSql(
            "insert into scfseq (seq_fg, seq_ult_pedido) values (1, 101) on duplicate key update "
            "seq_ult_pedido = 101");
        central_ = std::make_unique<mrqservices::ServidorCentralSeq>();
        ASSERT_GT(central_->iniciar(), 0);
        central_->vigiarSessoes(mrqtest::sessoesDoServidor());
        sefaz_ = programanfe::Preparar("senha-a1").sefaz.get();
    }
    static void TearDownTestSuite() {
        central_.reset();
        sefaz_ = nullptr;
        programanfe::Encerrar();
    }
    // The terminals each connect by themselves.
    void SetUp() override { Host_Finalizar(); }

    struct Filho {
        std::unique_ptr<QProcess> processo;
        QByteArray lido;
        QStringList saida;
    };
    // What one command of a terminal printed, by the line's tag.
    struct Relato {
        QStringList linhas;
        QString valor(const QString& tag) const {
            for (const QString& l : linhas)
                if (l.startsWith(tag + ':')) return l.mid(tag.size() + 1);
            return QString();
        }
        QStringList valores(const QString& tag) const {
            QStringList r;
            for (const QString& l : linhas)
                if (l.startsWith(tag + ':')) r << l.mid(tag.size() + 1);
            return r;
        }
    };

    static Filho abrir(const QString& tipo) {
        Filho f;
        f.processo = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("MRQ_TERMINAL_TIPO", tipo);
        env.insert("MRQ415_TEST_ANEXAR", mrqtest::databaseName() + "|" + mrqtest::programFolder());
        env.insert("MRQ415_NFE_SERIE", programanfe::Atual().serie);
        env.insert("MRQ415_NFE_SENHA", programanfe::Atual().senha);
        env.insert("MRQ415_NFE_CENTRAL", QStringLiteral("http://127.0.0.1:%1/seq/").arg(central_->porta()));
        f.processo->setProcessEnvironment(env);
        f.processo->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        f.processo->start(
            QCoreApplication::applicationFilePath(),
            {"--gtest_also_run_disabled_tests", "--gtest_filter=TerminalNFeGuardada.DISABLED_Filho"});
        esperar(f, "PRONTO");
        return f;
    }
    // The lines printed before the next one that begins with `fim`.
    static QStringList esperar(Filho& f, const QString& fim) {
        const qsizetype antes = f.saida.size();
        mrqtest::esperarLinha(*f.processo, f.lido, f.saida, fim);
        return f.saida.mid(antes, f.saida.size() - antes - 1);
    }
    static Relato comando(Filho& f, const QString& linha) {
        f.processo->write(linha.toLatin1() + '\n');
        Relato r{esperar(f, "OK")};
        EXPECT_EQ(r.valores("ERRO"), QStringList{}) << linha.toStdString();
        return r;
    }
    static void encerrar(Filho& f) {
        f.processo->write("FIM\n");
        f.processo->closeWriteChannel();
        EXPECT_TRUE(f.processo->waitForFinished(120000));
        EXPECT_EQ(f.processo->exitCode(), 0) << f.saida.join('\n').toStdString();
    }

    // The last NF-e number the central server granted (or offered back) to a connection.
    static int concedidoA(const QString& conexao) {
        int numero = 0;
        for (const auto& r : central_->requisicoes()) {
            if (r.campo("parametro3") != conexao) continue;
            const int op = r.campo("idoperacao").toInt();
            if ((op == 16 || op == 19) && r.resposta == "NFE_OK") numero = r.campo("parametro1").toInt();
            if (op == 18 && r.resposta.startsWith("NFE_TO_RECYCLE:")) numero = r.resposta.mid(15).toInt();
        }
        return numero;
    }
    // The NF-e SEFAZ authorised for a note number of the branch (the key's nNF).
    static int autorizadasDaNota(int numero) {
        int n = 0;
        for (const std::string& chave : sefaz_->autorizadas("homologacao"))
            if (QString::fromStdString(chave).mid(25, 9).toInt() == numero) ++n;
        return n;
    }
    static QString q(const QString& sql) { return mrqtest::queryValue(sql); }

    static inline std::unique_ptr<mrqservices::ServidorCentralSeq> central_;
    static inline mrqservices::ServidorSefaz* sefaz_ = nullptr;
};

TEST_F(TerminaisNFeGuardada, SegundaTentativaNaoRepeteONumeroDeOutraNota) {
    const struct {
        const char* primeiro;
        const char* entre;  // nullptr: nobody posts in between
    } casos[] = {
        {"transf", "retorno"}, {"transf", "transf"},   {"transf", nullptr},
        {"retorno", "transf"}, {"retorno", "retorno"}, {"retorno", nullptr},
    };
    QList<int> postados;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.primeiro) + " / " + (c.entre ? c.entre : "nobody"));
        mrqtest::restaurarSaldos("guardada");
        Filho primeiro = abrir(c.primeiro);
        comando(primeiro, "PERDER");
        const Relato perdida = comando(primeiro, "LANCAR");
        const QString conexao = perdida.valor("PERDIDA");
        ASSERT_FALSE(conexao.isEmpty()) << perdida.linhas.join('\n').toStdString();
        // Told as the screen tells a failure that reached it (the run's status or what it raised).
        EXPECT_TRUE((perdida.valor("FALHOU") + perdida.valor("EXCECAO"))
                        .contains("Conexão com o banco de dados perdida; a transação foi desfeita"))
            << perdida.linhas.join('\n').toStdString();
        EXPECT_EQ(perdida.valor("NUM"), "");
        const int guardado = concedidoA(conexao);
        ASSERT_GT(guardado, 0) << "the number was granted before the connection went";
        EXPECT_EQ(q(QString("select (select count(*) from estlct1t where lct_fg=1 and lct_nota=%1) + (select "
                            "count(*) from estlct1v where lct_fg=1 and lct_nota=%1) + (select count(*) from "
                            "nfelct where lct_fg=1 and lct_nota=%1)")
                        .arg(guardado)),
                  "0")
            << "nothing of the failed press stays";

        if (c.entre) {
            Filho outro = abrir(c.entre);
            const Relato r = comando(outro, "LANCAR");
            EXPECT_EQ(r.valor("NUM").toInt(), guardado)
                << "offered to the next terminal: " << r.linhas.join('\n').toStdString();
            EXPECT_EQ(r.valor("AVISO"), "");
            postados << r.valor("NUM").toInt();
            encerrar(outro);
        }

        const Relato segunda = comando(primeiro, "LANCAR");
        const int numero = segunda.valor("NUM").toInt();
        ASSERT_GT(numero, 0) << segunda.linhas.join('\n').toStdString();
        postados << numero;
        EXPECT_TRUE(segunda.valores("CAIXA").contains(
            Terminal::umaLinha(TEmissorNFe::Texto_Desfecho(1, 100, QString(), false))))
            << segunda.linhas.join('\n').toStdString();
        if (c.entre) {
            EXPECT_NE(numero, guardado);
            EXPECT_EQ(segunda.valor("AVISO"), QString("A nota recebeu o número %1: o número %2, reservado na "
                                                      "tentativa anterior, foi usado por outra nota.")
                                                  .arg(numero)
                                                  .arg(guardado));
        } else {
            EXPECT_EQ(numero, guardado) << "nobody took it: the second press keeps it";
            EXPECT_EQ(segunda.valor("AVISO"), "");
        }
        encerrar(primeiro);

        // Every number of the branch's NF-e series on one note (its header, transfer or sale side,
        // names no series: its NF-e record does), one NF-e record, authorised once.
        EXPECT_EQ(
            mrqtest::queryColumn(
                "select nota from (select t.lct_nota nota from estlct1t t join nfelct n on "
                "n.lct_fg=t.lct_fg and n.lct_nota=t.lct_nota and n.lct_tipo=t.lct_tipo and "
                "n.lct_base_oper=2 where t.lct_fg=1 and n.lct_serie='1' union all select v.lct_nota from "
                "estlct1v v join nfelct n on n.lct_fg=v.lct_fg and n.lct_nota=v.lct_nota and "
                "n.lct_tipo=v.lct_tipo and n.lct_base_oper=0 where v.lct_fg=1 and n.lct_serie='1') notas "
                "group by nota having count(*) > 1"),
            QStringList{});
        EXPECT_EQ(
            mrqtest::queryColumn("select lct_nota from nfelct where lct_fg=1 and lct_serie='1' group by "
                                 "lct_nota having count(*) > 1"),
            QStringList{});
        for (const int n : postados) {
            SCOPED_TRACE("note " + std::to_string(n));
            EXPECT_EQ(q(QString("select group_concat(lct_situacao) from nfelct where lct_fg=1 and "
                                "lct_serie='1' and lct_nota=%1")
                            .arg(n)),
                      "1");
            EXPECT_EQ(autorizadasDaNota(n), 1);
        }
        if (HasFailure()) break;
    }
    EXPECT_EQ(QSet<int>(postados.begin(), postados.end()).size(), postados.size());
}

}  // namespace terminais_nfe_guardada
