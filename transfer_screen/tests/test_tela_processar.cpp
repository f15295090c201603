// The posting run of a paper note as a user meets it, on the offscreen platform and the demo chain:
// a three-line transfer to branch 2 (one line with a lot) as D1 and as M1, an internal-use exit and
// a losses note are posted by F4 and every row they write is there, with the result
// identification, the log of the run and a new empty entry; the checks before the transaction
// refuse without opening one; each statement of the posting failed in turn leaves every table as it
// was; a second click while the run is going only says so; a controlled drug transferred or lost
// writes its register entry.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include "controls/ui/UMsgProc.h"
#include "documents/tests/NotaTransferenciaTeste.h"
#include "documents/uClass_Compra.h"
#include "documents/uClass_Venda.h"
#include "fiscal/tests/ProgramaNFeTeste.h"
#include "framework/TransacaoHost.h"
#include "payments/tests/ParceirosTeste.h"
#include "payments/uClass_ContasReceber.h"
#include "payments/ui/uDesdobraAux.h"
#include "platform/host/dk_cmyf.h"
#include "platform/services/ServidorEmailTeste.h"
#include "products/uClass_Psicotropico.h"
#include "testing/DialogoModal.h"
#include "testing/Percurso.h"
#include "transfer_screen/EmissorNFe.h"
#include "transfer_screen/LancamentoTransferencia.h"
#include "transfer_screen/RegrasProcessar.h"
#include "transfer_screen/ResultadoModulo.h"
#include "transfer_screen/tests/TelaCentralTeste.h"

namespace {

using namespace PoliticaCaixas;
using namespace mrqtest;

const QString kAlcool = "7891000700701";  // perfume, no lots, stock 50, cost 8.00, ICMS 18 %

// The cases whose walks (falharCadaComando) run in parts when the file's test is split.
[[maybe_unused]] const bool kPercursosTelaProcessar = DeclararPercursos(
    {"TelaAutomatica.CadaComandoDaTransferenciaAutomaticaFalhaEmSuaVez",
     "TelaProcessar.CadaComandoDoLancamentoFalhaEmSuaVez", "TelaProcessar.CadaComandoDasPerdasFalhaEmSuaVez",
     "TelaProcessar.TransferenciaGravaNSUEFalhaEmSuaVez",
     "TelaProcessar.SaidaComDocumentoReferenciadoGravaOVinculo"});

class TelaProcessar : public TelaCentral {
protected:
    // The screen opened on a transfer request ("--TOV408") whose file holds `linhas`.
    static std::unique_ptr<TFMRQ415> abrirSolicitacao(const QString& nome, const QByteArray& linhas) {
        QFile arquivo(arquivoPrograma(nome));
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate)) return nullptr;
        arquivo.write(linhas);
        arquivo.close();
        Resultado_Modulo() = TResultadoModulo();
        LimparTranscricao();
        return abrirTela("--TOV408", arquivo.fileName());
    }
    // The database and its demo rows serve every suite of this program; the central server, each.
    static void SetUpTestSuite() {
        IniciarCentral();
        if (demoCarregada_) return;
        PrepararDemo({"07_transfer_screen_destino.sql", "07_transfer_screen_perdas.sql",
                      "07_transfer_screen_processar.sql", "08_fiscal_infocompl.sql", "10_customers.sql",
                      "11_payments.sql"});
        execSql(
            "create table processar_estoque_inicial as select * from estcad1;"
            "create table processar_lotes_iniciais as select * from estlot");
        demoCarregada_ = true;
    }

    static inline bool demoCarregada_ = false;

    // The screen on a transfer to branch 2 by seller 2, chosen with the keyboard.
    // The transfer, chosen again, keeps the branch's default note type, the paper note D1.
    std::unique_ptr<TFMRQ415> abrirTransferencia() {
        LimparTranscricao();
        auto f = abrirTela();
        EXPECT_TRUE(f->Pronta());
        auto* opcao = w<QComboBox>(*f, "BoxOpcao");
        opcao->setFocus();
        QTest::keyClick(opcao, Qt::Key_Down);
        QTest::keyClick(opcao, Qt::Key_Up);
        EXPECT_EQ(f->Estado().Operacao(), 0);
        destinoEVendedor(*f);
        EXPECT_EQ(textos(), QStringList{});
        return f;
    }
    static void destinoEVendedor(TFMRQ415& f) {
        auto* filial = w<QComboBox>(f, "BoxFilial");
        filial->setFocus();
        QTest::keyClick(filial, Qt::Key_Down);
        QTest::keyClick(filial, Qt::Key_Return);  // the highlighted branch taken
        EXPECT_EQ(filial->currentIndex(), 1);
        EXPECT_EQ(f.ClienteAtual().Codigo, "2") << "the destination's customer of the pair";
        vendedor(f, "2");
    }
    // The natures of the recipient's state, as the item fixtures leave the (hidden) CFOP box.
    static void naturezas(TFMRQ415& f) {
        EXPECT_EQ(f.LoadNaturezaOperacao(w<QComboBox>(f, "BoxCFOPItem"), "SP"), "");
    }
    static void vendedor(TFMRQ415& f, const char* codigo) {
        auto* campo = w<QLineEdit>(f, "ovtVendedor");
        campo->setFocus();
        campo->clear();
        QTest::keyClicks(campo, codigo);
        QTest::keyClick(campo, Qt::Key_Return);
    }

public:
    // Three lines: the sun cream, one unit of the first lot of the dipyrone, three gels.
    void tresLinhas(TFMRQ415& f) {
        naturezas(f);
        somar(f);
        bipar(f, kProtetor);
        escolherLote(f, kDipirona, "1");
        bipar(f, kAlcool);
        bipar(f, kAlcool);
        bipar(f, kAlcool);
        ASSERT_EQ(f.Estado().QtdeItens(), 3) << textos().join(" | ").toStdString();
        LimparTranscricao();
    }

    // One line of gel to branch 2, entered under the branch's own state; the state of "SC" only
    // for the run, as the NSU reads it then.
    static void umaLinhaSC(TFMRQ415& f) {
        ParametrosHost::Definir(P::UFFilialLogada, "SP");
        naturezas(f);
        somar(f);
        bipar(f, kAlcool);
        ASSERT_EQ(f.Estado().QtdeItens(), 1) << textos().join(" | ").toStdString();
        LimparTranscricao();
        ParametrosHost::Definir(P::UFFilialLogada, "SC");
    }

    // The screen on a losses note: the branch as its own supplier, the natures of its state.
    std::unique_ptr<TFMRQ415> abrirPerdas() {
        auto f = abrir();
        escolher(*f, 2);
        EXPECT_EQ(w<QLineEdit>(*f, "ovtFornecedor")->text(), "1") << "the branch as supplier";
        // The branch's own state gives the losses CFOP, shown in the CFOP box.
        EXPECT_EQ(w<QComboBox>(*f, "BoxCFOPItem")->currentText(), "5927");
        return f;
    }
    // The perfume lost by damage, the amoxicillin by expiry.
    static void duasLinhas(TFMRQ415& f) {
        somar(f);
        biparPerda(f, kProtetor, -1);
        biparPerda(f, kAmoxicilina, 0);
        ASSERT_EQ(f.Estado().QtdeItens(), 2) << textos().join(" | ").toStdString();
        LimparTranscricao();
    }
    // "Confirma o processamento?" and the printing question answered yes.
    static void confirmar() {
        Enfileirar(Resposta::Valor("S"));
        Enfileirar(Resposta::Valor("S"));
    }
    static inline const QString kAmoxicilina = "7891000200200";  // one lot covers a loss
    static inline const QString kTipoPerdasM1 =
        QString::number(TClass_Compra::Get_NumTipo(TOperacaoCompra::PerdasMod01));

protected:
    static void f4(TFMRQ415& f) { QTest::keyClick(w<QLineEdit>(f, "ovtBarra"), Qt::Key_F4); }
    // F4 with the first statement that starts with `inicio` failing (two boxes answered); whether
    // one did.
    static bool f4FalhandoComando(TFMRQ415& f, const char* inicio) {
        bool falhou = false;
        Host_SetGanchoComando([&](const Host_Comando& c) {
            if (!falhou && c.texto().startsWith(QString::fromUtf8(inicio))) {
                Host_FalharComando(1);
                falhou = true;
            }
        });
        LimparTranscricao();
        mensagens(2);
        f4(f);
        Host_FalharComando(0);
        Host_SetGanchoComando({});
        return falhou;
    }
    // The same for the three lines of a transfer, `caixas` message boxes answered for each F4.
    void falharCadaComandoDaTransferencia(TFMRQ415& f, const char* nome, int caixas) {
        falharCadaComando(
            f, nome, [caixas] { mensagens(caixas); },
            [&] {
                destinoEVendedor(f);
                tresLinhas(f);
            });
    }
    // Every table holds what it held at the snapshot `antes`.
    static void mesmoRetrato(const QMap<QString, QString>& antes) {
        const auto depois = notateste::Retrato();
        for (auto it = antes.begin(); it != antes.end(); ++it)
            EXPECT_EQ(depois.value(it.key()), it.value()) << "table " << it.key().toStdString();
    }

    // Fails each statement of the run in turn (`responder` queues the boxes of one F4, `refazer`
    // types the entry again after a failure the run absorbed) until a run without a failure posts;
    // checks that each failure leaves every table as it was and reports the counts. A declared
    // walk run in parts fails only its part's statements.
    void falharCadaComando(TFMRQ415& f, const char* nome, const std::function<void()>& responder,
                           const std::function<void()>& refazer) {
        const ParteDoPercurso parte = ParteAtual();
        const int itens = f.Estado().QtdeItens();
        // The notes the absorbed failures posted give their goods back afterwards, so that the next
        // tests find the demo's balances.
        execSql("create table estcad1_antes as select cad_fg, cad_codigo, cad_qtde_estoque from estcad1");
        execSql("create table estlot_antes as select * from estlot");
        const auto devolverEstoque = [] {
            execSql(
                "update estcad1 e join estcad1_antes a using (cad_fg, cad_codigo) set "
                "e.cad_qtde_estoque=a.cad_qtde_estoque");
            execSql("delete from estlot");
            execSql("insert into estlot select * from estlot_antes");
        };
        int falhas = 0, absorvidas = 0, parciais = 0, comandos = 0;
        for (int alvo = parte.primeiro();; alvo += parte.total) {
            ASSERT_LT(alvo, 2000) << "a run that never ends";
            const auto antes = notateste::Retrato();
            QFile::remove(Host_ArquivoLog());
            LimparTranscricao();
            LimparRoteiro();
            responder();
            int enviados = 0;
            QString falho;
            bool foraDaTransacao = false, depoisDaEntrega = false, entregue = false;
            Host_SetGanchoComando([&](const Host_Comando& c) {
                if (++enviados < alvo) {
                    // An automatic transfer commits its exit note and pre-entry before it reaches
                    // out to the destination: what fails after that commit leaves them posted.
                    if (c.sql == "commit" && !entregue) entregue = logHost().contains("Call_TranfAutomatica");
                    return;
                }
                if (enviados != alvo) return;
                falho = c.texto().left(40);
                foraDaTransacao = !Em_Transacao();
                depoisDaEntrega = entregue;
            });
            Host_FalharComando(alvo);
            f4(f);
            const int restantes = Host_FalharComando(0);
            Host_SetGanchoComando({});
            if (restantes > 0) {
                comandos = enviados;
                ASSERT_TRUE(f.ProcessamentoConcluido())
                    << "the run without a failure posts: " << textos().join(" | ").toStdString() << " after "
                    << alvo;
                break;
            }
            SCOPED_TRACE("statement " + std::to_string(alvo));
            EXPECT_FALSE(Em_Transacao());
            if (f.ProcessamentoConcluido()) {
                // A failure the run absorbs: inside the transaction only the audit row, tried again;
                // outside it a reported read (return CFOPs), the printing or the new entry after the
                // commit. The note went through whole: the result says posted, and its lines left
                // the screen, so that it cannot be posted twice.
                ++absorvidas;
                EXPECT_TRUE(foraDaTransacao || depoisDaEntrega || falho.startsWith("insert into scflog"))
                    << falho.toStdString();
                EXPECT_EQ(Resultado_Modulo().Lancado, 1);
                EXPECT_EQ(f.Estado().QtdeItens(), 0) << falho.toStdString();
                // Answers the run left unused are not the new entry's.
                LimparRoteiro();
                devolverEstoque();
                refazer();
                continue;
            }
            if (depoisDaEntrega) {
                // After the commit that handed the exit note and its pre-entry over: they stay, and
                // the run says so, naming them; the result record says posted, and the screen moves
                // on so that they cannot be posted twice. The rest was rolled back.
                ++parciais;
                const QString chave = Resultado_Modulo().DocumentoLancado;
                EXPECT_EQ(Resultado_Modulo().Lancado, 1);
                EXPECT_EQ(q("select count(*) from estlct1t where lct_fg=1 and lct_nota=" +
                            QString::number(chave.mid(6, 8).toInt())),
                          "1")
                    << chave.toStdString();
                EXPECT_TRUE(textos().join(" | ").contains("A nota de transferência " + chave))
                    << textos().join(" | ").toStdString();
                EXPECT_EQ(f.Estado().QtdeItens(), 0);
                EXPECT_TRUE(logHost().contains(
                    "Processar - Lançamento incompleto: gravado A nota de transferência " + chave));
                LimparRoteiro();
                devolverEstoque();
                refazer();
                continue;
            }
            ++falhas;
            EXPECT_FALSE(textos().isEmpty()) << "the user is told";
            EXPECT_EQ(f.Estado().QtdeItens(), itens) << "the entry stays";
            EXPECT_TRUE(w<QWidget>(f, "ovbProcessar1")->isEnabled());
            mesmoRetrato(antes);
            const QString linhas = logHost();
            if (linhas.contains("Processar - Transacao")) {
                EXPECT_TRUE(linhas.contains("Processar - Finally - Transacao=2-Rollback"));
            }
        }
        LimparRoteiro();
        devolverEstoque();
        execSql("drop table estcad1_antes");
        execSql("drop table estlot_antes");
        // More than twenty failures in the whole walk, each part its share.
        EXPECT_GT(falhas * parte.total, 20);
        std::printf(
            "[ failures ] %s, part %d of %d: %d statements in the run, %d failures injected, %d "
            "absorbed, %d after a commit of the run\n",
            nome, parte.indice + 1, parte.total, comandos, falhas, absorvidas, parciais);
    }
};

// ---- the automatic transfer ----
// The automatic transfer's suite runs first: a lot dialog that follows the controlled-drug loss
// below asks its quantity twice.

// The branch posts its transfers' entries in the destination: the split library answers `desdobra`
// ("posted|supplier|payment modality|td"; branch 1 is supplier 1 of the destination) and the
// receiving module `recebe` ("posted|entry key"); both answer every call alike. Without the split
// library in the program folder when `desdobra` is empty.
class TelaAutomatica : public TelaProcessar {
protected:
    void SetUp() override {
        TelaProcessar::SetUp();
        // The lines the transfers take start from the demo's stock and lots, whatever ran before.
        restaurarSaldos("processar");
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        ParametrosHost::Definir(P::TransferenciaAutomatica, "1");
        automatica();
    }
    void TearDown() override {
        ParametrosHost::Definir(P::TransferenciaAutomatica, "0");
        ParametrosHost::Definir(P::TransferenciaAutomaticaOpcao, "0");
        QFile::remove(arquivoPrograma("Desdobra_Rom.so"));
        QFile::remove(arquivoPrograma("mrq410p.so"));
    }
    static void automatica(const QString& desdobra = "1|1|3|1", const QString& recebe = "1|",
                           const QString& biblioteca = "/program/Desdobra_Rom.so") {
        const QString destino = arquivoPrograma("Desdobra_Rom.so");
        QFile::remove(destino);
        if (!biblioteca.isEmpty()) {
            ASSERT_TRUE(QFile::copy(qEnvironmentVariable("MRQ415_BUILD_DIR") + biblioteca, destino));
        }
        escreverPrograma("Desdobra_Rom.cfg", "modo=desassistido\nresposta=" + desdobra + "\n");
        QFile::remove(arquivoPrograma("Desdobra_Rom.log"));
        mrqtest::instalarModulo("mrq410p", "");
        escreverPrograma("mrq410p.cfg", "modo=desassistido\nresposta=" + recebe + "\n");
        QFile::remove(arquivoPrograma("modulos.log"));
    }
    // The entry the receiving module answers it posted: an entry by transfer of branch 2.
    static inline const QString kEntradaRecebida = "00020200000777000001--";

    static QString ultimaNota() { return q("select ifnull(max(lct_nota), 0) from estlct1t where lct_fg=1"); }
    static QString preEntrada(const QString& nota, const QString& colunas) {
        return q("select concat_ws('|', " + colunas +
                 ") from estlct1c where lct_fg=2 and lct_tipo=8 and lct_cod_forn=1 and lct_nota=" + nota);
    }
    // The number the next transfer takes: the physical branch's code before the next counter.
    static QString proximaNota(const QString& nota) { return "1" + QString::number(nota.mid(1).toInt() + 1); }
};

TEST_F(TelaAutomatica, TransferenciaAutomaticaEscrevePreEntradaEAbreORecebimento) {
    escreverPrograma("mrq410p.cfg", "modo=desassistido\nresposta=1|" + kEntradaRecebida + "\n");
    auto f = abrirTransferencia();
    tresLinhas(*f);
    const QString lotesDestino = q("select count(*) from estlot where lot_fg=2");
    const QString antes = ultimaNota();
    Enfileirar(Resposta::Valor("N"));
    f4(*f);
    EXPECT_EQ(textos(), QStringList{"Emitir espelho da Entrada por transferência?"})
        << "the mirror of the entry received, declined";
    ASSERT_TRUE(f->ProcessamentoConcluido());
    const QString nota = q("select lct_nota from estlct1t where lct_fg=1 and lct_nota>" + antes);
    ASSERT_FALSE(nota.isEmpty());
    const QString chaveSaida = "000101" + nota.rightJustified(8, '0');
    // The split: the note type's mode, the origin and the destination, the seller of the entry.
    EXPECT_TRUE(
        lerPrograma("Desdobra_Rom.log").startsWith("modo=NF_D1 argumento= filial=1 origem=1 destino=2"))
        << lerPrograma("Desdobra_Rom.log").toStdString();
    EXPECT_TRUE(lerPrograma("Desdobra_Rom.log").contains("vendedor=2"));
    // The pre-entry: the exit note's number, total and ICMS, the split's answers, the entry CFOP.
    EXPECT_EQ(preEntrada(nota,
                         "lct_serie, lct_nat_oper, lct_vlr_nota, lct_base_icm, lct_vlr_icm, lct_mod_pgto, "
                         "lct_td, lct_fg_orig, lct_usuario, lct_todos_zarivovdos, lct_modelo"),
              "--|1152|62.10|27.10|4.88|3|1|1|DEMO|1|");
    EXPECT_EQ(
        q("select group_concat(concat_ws(':', lct_seq, lct_codigo, lct_qtde, lct_vlr_total, lct_tributacao, "
          "lct_cfop) order by lct_seq separator ' ') from estlct2c where lct_fg=2 and lct_nota=" +
          nota),
        "1:1004:1:35.00:0:1409 2:1001:1:3.10:0:1152 3:1007:3:24.00:0:1152");
    EXPECT_EQ(q("select group_concat(concat_ws(':', lct_seq, lct_base_icms, lct_vlr_icms) order by lct_seq "
                "separator ' ') from estlct3c where lct_fg=2 and lct_nota=" +
                nota),
              "1:0.00:0.00 2:3.10:0.56 3:24.00:4.32");
    EXPECT_EQ(q("select count(*) from lctcfop where lct_base_oper=1 and lct_fg=2 and lct_nota=" + nota), "3");
    // The lot goes with the pre-entry as a movement; the destination's balances wait for the entry.
    EXPECT_EQ(q("select concat_ws('|', mov_base_oper, mov_tipo, mov_cod_forn, mov_seq_in_nf, mov_lote, "
                "mov_qtde_lote) from lotmov where mov_fg=2 and mov_nota=" +
                nota),
              "1|8|1|2|DP2401A|1");
    EXPECT_EQ(q("select count(*) from estlot where lot_fg=2"), lotesDestino);
    // Both notes name each other; the transfer's settlement movement.
    EXPECT_EQ(
        q("select cpr_str_info from cprinf1 where cpr_fg=2 and cpr_tipo=8 and cpr_operacao=0 and cpr_nota=" +
          nota),
        chaveSaida);
    EXPECT_EQ(q("select count(*) from cpatrfreq where cpa_fg=1 and cpa_nota=" + nota), "1");
    // The pre-entry is the requisition the transfer settles: its movement (origin 1) and the
    // transfer's (origin 0) name each other.
    EXPECT_EQ(
        q("select concat_ws('|', cpa_origem_lcto, cpa_tipo, cpa_cod_forn_req, cpa_valor, cpa_fg_origem) "
          "from cpatrfreq where cpa_fg=2 and cpa_nota=" +
          nota),
        "1|8|1|62.10|1");
    EXPECT_EQ(q("select count(*) from cpatrfreq t join cpatrfreq r on t.cpa_vinculo like concat('%', "
                "r.cpa_num, '%') and r.cpa_vinculo like concat('%', t.cpa_num, '%') where t.cpa_fg=1 and "
                "t.cpa_origem_lcto=0 and r.cpa_fg=2 and t.cpa_nota=" +
                nota + " and r.cpa_nota=" + nota),
              "1");
    // The receiving module: mode "-mrq415" on the pre-entry's key in the destination, the origin and
    // the entry CFOP; its entry is linked to the exit note and back.
    const QString preChave = "000208" + nota.rightJustified(8, '0') + "000001--";
    EXPECT_TRUE(lerPrograma("modulos.log")
                    .contains("mrq410p desassistido usuario=DEMO modo=-mrq415 argumento=" + preChave +
                              " filial=2 opcao=1 extra=1152"))
        << lerPrograma("modulos.log").toStdString();
    EXPECT_EQ(q("select trn_str_info from trninf1 where trn_fg=1 and trn_operacao=0 and trn_nota=" + nota),
              kEntradaRecebida);
    EXPECT_EQ(q("select group_concat(concat(cpr_operacao, '=', cpr_str_info) order by cpr_operacao) from "
                "cprinf1 where cpr_fg=2 and cpr_tipo=2 and cpr_nota=777"),
              "0=" + chaveSaida + ",9=0,1,2")
        << "the entry received names the exit note and carries its information of kind 9";
    EXPECT_EQ(Resultado_Modulo().Lancado, 1);
    EXPECT_EQ(Resultado_Modulo().DocumentoLancado, chaveSaida);
    const QString linhas = logHost();
    int ultima = -1;
    for (const char* l :
         {"Processar - Has_NotaIgual_FilialDestino", "Processar - MoveProdutosToPreCompra",
          "MoveProdutosToPreCompra - Romaneio=False número=", "MoveProdutosToPreCompra - Result=True",
          "Processar - NF-e Commit - canProcessTransaction/Call_TranfAutomatica",
          "Processar - NF-e Commit executado", "Processar - ExecTransferencia_Automatica",
          "Processar - Finally - Transacao=1-Commit", "Processar - Espelho transferencia"}) {
        const int pos = linhas.indexOf(QString::fromUtf8(l));
        EXPECT_GT(pos, ultima) << l;
        ultima = pos;
    }
    EXPECT_FALSE(linhas.contains("Espelho chamar mrq450"));
    EXPECT_EQ(f->Estado().QtdeItens(), 0);
    EXPECT_FALSE(Em_Transacao());

    // The next number already entered in the destination ten days ago stops the run whole.
    const QString proxima = proximaNota(nota);
    execSql(
        "insert into estlct1c (lct_fg, lct_tipo, lct_nota, lct_cod_forn, lct_serie, lct_dt_emissao, "
        "lct_dt_emissao_nf, lct_fg_orig) values (2, 2, " +
        proxima + ", 1, '--', now() - interval 10 day, now() - interval 10 day, 1)");
    destinoEVendedor(*f);
    tresLinhas(*f);
    const auto retrato = notateste::Retrato();
    mensagens(1);
    f4(*f);
    ASSERT_EQ(textos().size(), 1);
    EXPECT_TRUE(
        textos()[0].startsWith("Nota " + proxima + " já existente na filial 2 para o fornecedor 1.\r"))
        << textos()[0].toStdString();
    // A number taken in the destination is a warning, not an error.
    EXPECT_EQ(Transcricao().at(0).caixa.icone, 0);
    EXPECT_EQ(Transcricao().at(0).caixa.origem, "Mensagem_Aplicacao");
    EXPECT_FALSE(f->ProcessamentoConcluido());
    EXPECT_EQ(f->Estado().QtdeItens(), 3);
    mesmoRetrato(retrato);
    EXPECT_TRUE(logHost().contains("Processar - Finally - Transacao=2-Rollback"));
    execSql("delete from estlct1c where lct_fg=2 and lct_tipo=2 and lct_nota=" + proxima);
}

// A transfer request of a packing list posted as an automatic transfer: the pre-entry keeps the
// packing list's own log of its lines.
TEST_F(TelaAutomatica, SolicitacaoDeRomaneioGuardaOLogDaPreEntrada) {
    const QString pasta = arquivoPrograma("TmpLogs");
    QDir(pasta).removeRecursively();
    escreverPrograma("sistema.ini", "[Configuracao_Sistema]\r\nGerarLogRomAux=SIM\r\n");
    auto f = abrirSolicitacao("pedido_romaneio.txt",
                              "001=2\r\n002=PEDIDO 78\r\n010=00001007000003\r\n931=R0455\r\n");
    ASSERT_TRUE(f);
    ASSERT_EQ(f->Estado().QtdeItens(), 1) << textos().join(" | ").toStdString();
    vendedor(*f, "2");
    const auto logRomaneio = [&] {
        QFile arquivo(pasta + "/RomG1R0455.txt");
        if (!arquivo.open(QIODevice::ReadOnly)) return QStringList{"<no file>"};
        return QString::fromUtf8(arquivo.readAll()).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
    };
    // The destination refuses the line: the log is kept, nothing is posted.
    execSql(
        "create trigger recusa_linha_romaneio before insert on estlct2c for each row "
        "if new.lct_fg = 2 then signal sqlstate '45000' set message_text = 'linha recusada'; end if");
    const auto antes = notateste::Retrato();
    mensagens(2);
    f4(*f);
    execSql("drop trigger recusa_linha_romaneio");
    EXPECT_FALSE(f->ProcessamentoConcluido());
    mesmoRetrato(antes);
    EXPECT_EQ(logRomaneio(), QStringList{"Produto : 1007"}) << "kept although the pre-entry failed";
    EXPECT_TRUE(textos().join(" | ").contains("linha recusada")) << textos().join(" | ").toStdString();
    // Posted: the log holds the line alone.
    LimparTranscricao();
    for (int i = 0; i < 3; ++i) Enfileirar(Resposta::Valor("N"));
    f4(*f);
    QFile::remove(arquivoPrograma("sistema.ini"));
    ASSERT_TRUE(f->ProcessamentoConcluido()) << textos().join(" | ").toStdString();
    EXPECT_TRUE(logHost().contains("MoveProdutosToPreCompra - Romaneio=True número=R0455"));
    EXPECT_EQ(logRomaneio(), QStringList{"Produto : 1007"});
    QDir(pasta).removeRecursively();
}

// The split refuses: the user reads why, and nothing of the transfer is posted.
TEST_F(TelaAutomatica, DesdobramentoRecusadoNaoLancaNada) {
    struct Caso {
        const char* nome;
        QString desdobra, biblioteca, mensagem;
    };
    const QString falhou = "Algum processo falhou lançando tranferência automática";
    const std::vector<Caso> casos = {
        {"library missing", "1|1|3|1", "",
         "Módulo responsável pelo desdobramento da transferência não localizado - Desdobra_Rom.dll"},
        {"entry missing", "1|1|3|1", "/partners/sem_entrada/Desdobra_Rom.so", "--ERRO DEFAULT"},
        {"not split", "0|0|0|0", "/program/Desdobra_Rom.so", "Houve erro processando desdobramento"},
    };
    auto f = abrirTransferencia();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        automatica(c.desdobra, "1|", c.biblioteca);
        destinoEVendedor(*f);
        if (f->Estado().QtdeItens() == 0) tresLinhas(*f);
        const QString notas = q("select count(*) from estlct1t");
        const QString entradas = q("select count(*) from estlct1c");
        LimparTranscricao();
        // The split answers before the processing window goes up.
        bool janela = true;
        Enfileirar(Resposta::Valor("", [&janela](const Caixa&) { janela = MsgProc_Form() != nullptr; }));
        mensagens(1);
        f4(*f);
        EXPECT_EQ(textos(), (QStringList{c.mensagem, falhou}));
        EXPECT_FALSE(janela);
        EXPECT_FALSE(f->ProcessamentoConcluido());
        EXPECT_EQ(q("select count(*) from estlct1t"), notas);
        EXPECT_EQ(q("select count(*) from estlct1c"), entradas);
        EXPECT_EQ(f->Estado().QtdeItens(), 3);
        EXPECT_FALSE(Em_Transacao());
    }
}

// The destination refuses the pre-entry after the exit note's postings: the user reads why, and the
// rollback leaves every table as it was.
TEST_F(TelaAutomatica, PreEntradaRecusadaNaoLancaNada) {
    struct Caso {
        const char* nome;
        QString desdobra;
        std::function<void()> preparar, desfazer;
        QStringList inicio;  // how the messages begin, in order
    };
    const std::vector<Caso> casos = {
        {"no supplier from the split", "1|0|3|1", [] {}, [] {}, {"Falta informar NOTA E/OU FORNECEDOR"}},
        {"entry CFOP not set up",
         "1|1|3|1",
         [] { execSql("update scfcfo set cfo_tipo=99 where cfo_cfop=1152 and cfo_tipo=7"); },
         [] { execSql("update scfcfo set cfo_tipo=7 where cfo_cfop=1152 and cfo_tipo=99"); },
         {"A Entrada por transferência será lançada com o CFOP 1152. Porém o mesmo não foi encontrado para "
          "operação Entrada por transferência\rAcesse o KEL413-Manutenção de CFOP e revise as configurações",
          "Ocorreu alguma falha ao lançar a transferência automática. Processo completamente abortado."}},
    };
    auto f = abrirTransferencia();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        automatica(c.desdobra);
        if (f->Estado().QtdeItens() == 0) tresLinhas(*f);
        const auto antes = notateste::Retrato();
        c.preparar();
        LimparTranscricao();
        mensagens(c.inicio.size());
        f4(*f);
        c.desfazer();
        const QStringList vistos = textos();
        ASSERT_EQ(vistos.size(), c.inicio.size()) << vistos.join(" | ").toStdString();
        for (int i = 0; i < vistos.size(); ++i)
            EXPECT_TRUE(vistos[i].startsWith(c.inicio[i])) << vistos[i].toStdString();
        EXPECT_FALSE(f->ProcessamentoConcluido());
        EXPECT_EQ(f->Estado().QtdeItens(), 3);
        mesmoRetrato(antes);
        EXPECT_FALSE(Em_Transacao());
    }
}

// The receiving module is not opened when the branch keeps the entries for the user, a product
// under lot control in the destination went without lots, or the entry CFOP is paid by GNRE; when it answers
// that nothing was posted the user is told. The exit note and the pre-entry stay committed all the same. An
// entry it posted can be mirrored.
TEST_F(TelaAutomatica, RecebimentoNaoAbertoRecusadoOuEspelhado) {
    struct Caso {
        const char* nome;
        std::function<void()> preparar, desfazer;
        QString recebe;
        QStringList respostas, mensagens;  // the boxes' answers and texts, in order
        QString modulos;                   // what the modules' log holds ("" nothing)
    };
    const QString espelho = "Emitir espelho da Entrada por transferência?";
    const std::vector<Caso> casos = {
        {"branch keeps the entries",
         [] { ParametrosHost::Definir(P::TransferenciaAutomaticaOpcao, "1"); },
         [] { ParametrosHost::Definir(P::TransferenciaAutomaticaOpcao, "0"); },
         "1|",
         {},
         {},
         ""},
        {"lot-controlled in the destination, sent without lots",
         [] { execSql("update tdppar set tdp_controlar_lotes='1' where tdp_fg=2 and tdp_tipo_produto=3"); },
         [] { execSql("update tdppar set tdp_controlar_lotes='0' where tdp_fg=2 and tdp_tipo_produto=3"); },
         "1|",
         {},
         {},
         ""},
        {"GNRE CFOP",
         [] { execSql("update scfcfo set cfo_gnre='1' where cfo_cfop=1152"); },
         [] { execSql("update scfcfo set cfo_gnre='0' where cfo_cfop=1152"); },
         "1|",
         {},
         {},
         ""},
        {"nothing posted",
         [] {},
         [] {},
         "0|",
         {""},
         {"Ocorreu alguma falha ao lançar a nota de entrada na filial destino.Verifique na pré-entrada da "
          "filial "
          "destino."},
         "mrq410p"},
        {"mirror of the entry",
         [] {
             mrqtest::instalarModulo("mrq450p", "");
             escreverPrograma("mrq450p.cfg", "modo=desassistido\n");
         },
         [] { QFile::remove(arquivoPrograma("mrq450p.so")); },
         "1|" + kEntradaRecebida,
         {"S"},
         {espelho},
         "mrq450p desassistido usuario=DEMO modo=" + kEntradaRecebida + " argumento=MRQ410"},
    };
    auto f = abrirTransferencia();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        automatica("1|1|3|1", c.recebe);
        c.preparar();
        if (f->Estado().QtdeItens() == 0) {
            destinoEVendedor(*f);
            tresLinhas(*f);
        }
        const QString antes = ultimaNota();
        LimparTranscricao();
        for (const QString& r : c.respostas) Enfileirar(Resposta::Valor(r));
        f4(*f);
        c.desfazer();
        EXPECT_EQ(textos(), c.mensagens);
        EXPECT_TRUE(f->ProcessamentoConcluido());
        const QString nota = ultimaNota();
        ASSERT_NE(nota, antes);
        EXPECT_EQ(preEntrada(nota, "lct_nat_oper"), "1152");
        const QString modulos = lerPrograma("modulos.log");
        EXPECT_TRUE(c.modulos.isEmpty() ? modulos.isEmpty() : modulos.contains(c.modulos))
            << modulos.toStdString();
        EXPECT_EQ(Resultado_Modulo().Lancado, 1);
        EXPECT_FALSE(Em_Transacao());
    }
}

// The run's last commit fails after the destination posted its entry: the exit note stays
// committed, the failure is logged and reported, the rest is rolled back, and the mirror of the
// entry is not offered for a run that did not end in its commit. The run is no success: the unattended caller
// reads a failure, the message and the log name what stayed committed, the result record names
// exactly that note as posted, and the M1 note is not printed.
TEST_F(TelaAutomatica, FalhaAposAEntradaNaoOfereceEspelho) {
    mrqtest::instalarModulo("mrq450p", "");
    escreverPrograma("mrq450p.cfg", "modo=desassistido\n");
    automatica("1|1|3|1", "1|" + kEntradaRecebida);
    auto f = abrirTransferencia();
    f->Set_Tipo_NotaLancar(0);
    tresLinhas(*f);
    const QString antes = ultimaNota();
    bool falhou = false;
    int commits = 0;  // the exit note's hand-over, then the run's last
    Host_SetGanchoComando([&](const Host_Comando& c) {
        if (!falhou && c.texto() == QLatin1String("commit") && ++commits == 2) {
            Host_FalharComando(1);
            falhou = true;
        }
    });
    QFile::remove(Host_ArquivoLog());
    LimparTranscricao();
    mensagens(3);
    f4(*f);
    Host_SetGanchoComando({});
    Host_FalharComando(0);
    LimparRoteiro();
    QFile::remove(arquivoPrograma("mrq450p.so"));
    ASSERT_TRUE(falhou);
    EXPECT_FALSE(textos().contains("Emitir espelho da Entrada por transferência?"))
        << textos().join(" | ").toStdString();
    EXPECT_FALSE(lerPrograma("modulos.log").contains("mrq450p"));
    const QString linhas = logHost();
    EXPECT_TRUE(linhas.contains("Processar - Finally - Transacao=2-Rollback"));
    EXPECT_TRUE(linhas.contains("Processar - Exception: ")) << linhas.toStdString();
    EXPECT_NE(ultimaNota(), antes) << "the exit note committed before the destination stays";
    EXPECT_EQ(f->Estado().QtdeItens(), 0);
    EXPECT_FALSE(Em_Transacao());
    EXPECT_FALSE(f->ProcessamentoConcluido());
    const QString tipo =
        QString::number(TClass_Transferencia::Get_NumTipo(TipoOperacaoTransf::TransferenciaMod01));
    const QString chave =
        "0001" + tipo.rightJustified(2, '0') +
        q("select max(lct_nota) from estlct1t where lct_fg=1 and lct_tipo=" + tipo).rightJustified(8, '0');
    const QString parte = "A nota de transferência " + chave + " e a sua pré-entrada na filial 2";
    EXPECT_EQ(Resultado_Modulo().Lancado, 1);
    EXPECT_EQ(Resultado_Modulo().DocumentoLancado, chave);
    EXPECT_TRUE(textos().join(" | ").contains(parte + " já foi gravada"))
        << textos().join(" | ").toStdString();
    EXPECT_TRUE(linhas.contains("Processar - Lançamento incompleto: gravado " + parte));
    EXPECT_FALSE(textos().contains("Confirma a impressão de Transferência de Mercadorias?"))
        << "nothing printed";
    EXPECT_FALSE(lerPrograma("modulos.log").contains("MRQ445P"));
}

// Each statement of an automatic transfer fails in turn: up to the commit that hands the exit note
// and its pre-entry over, nothing is left; after it both stay and the screen moves on.
TEST_F(TelaAutomatica, CadaComandoDaTransferenciaAutomaticaFalhaEmSuaVez) {
    auto f = abrirTransferencia();
    tresLinhas(*f);
    falharCadaComandoDaTransferencia(*f, "automatic transfer", 4);
}

// ---- paper notes ----

// A failure to read whether the lines' CFOPs are return CFOPs stops the run with the error shown:
// unread CFOPs could let a mixed note through.
TEST_F(TelaProcessar, FalhaAoLerCFOPsDeDevolucaoParaOLancamento) {
    auto f = abrirTransferencia();
    tresLinhas(*f);
    const QString ultima = q("select ifnull(max(lct_nota), 0) from estlct1t where lct_fg=1");
    ASSERT_TRUE(f4FalhandoComando(*f, "select cfop_devolucao from parcfop"));
    EXPECT_EQ(textos().size(), 1) << "the error alone: " << textos().join(" | ").toStdString();
    EXPECT_FALSE(f->ProcessamentoConcluido());
    EXPECT_FALSE(Em_Transacao());
    EXPECT_EQ(q("select ifnull(max(lct_nota), 0) from estlct1t where lct_fg=1"), ultima);
    EXPECT_EQ(f->Estado().QtdeItens(), 3);
}

// The run keeps whether the items carry return CFOPs only, and hands it to the posting (an NF-e of
// purpose 4 then); ordinary CFOPs do not.
TEST_F(TelaProcessar, CFOPsDeDevolucaoChegamAoLancamento) {
    struct Caso {
        const char* nome;
        const char* devolucao;  // parcfop's flag of the lines' CFOPs (5152, 5409)
        bool esperado;
    };
    for (const Caso& c : {Caso{"ordinary CFOPs", "0", false}, Caso{"return CFOPs only", "1", true}}) {
        SCOPED_TRACE(c.nome);
        execSql(QString("insert into parcfop (cfop_id, cfop_devolucao) values (5152, '%1'), (5409, '%1') on "
                        "duplicate key update cfop_devolucao=values(cfop_devolucao)")
                    .arg(c.devolucao));
        auto f = abrirTransferencia();
        tresLinhas(*f);
        // The header's insert fails: the run is rolled back and the entry stays as typed.
        const bool falhou = f4FalhandoComando(*f, "insert into estlct1t");
        execSql(
            "update parcfop set cfop_devolucao='0' where cfop_id=5152; delete from parcfop where "
            "cfop_id=5409");
        ASSERT_TRUE(falhou) << textos().join(" | ").toStdString();
        EXPECT_FALSE(f->ProcessamentoConcluido());
        EXPECT_EQ(f->Estado().DevolucaoCFOP, c.esperado);
        LimparRoteiro();
    }
}

TEST_F(TelaProcessar, TransferenciaD1TresLinhasComLote) {
    auto f = abrirTransferencia();
    ASSERT_EQ(f->Get_IndexTipoNota(), 1) << "D1";
    tresLinhas(*f);
    const auto estoque = [] {
        return q("select group_concat(cad_qtde_estoque order by cad_codigo) from estcad1 where cad_fg=1 and "
                 "cad_codigo in (1001,1004,1007)")
            .split(',');
    };
    const QStringList antes = estoque();
    const int lote =
        q("select lot_qtde from estlot where lot_fg=1 and lot_codigo=1001 and lot_lote='DP2401A'").toInt();
    const QString ultima = q("select ifnull(max(lct_nota), 0) from estlct1t where lct_fg=1");
    salvarGaleria(f.get(), "mrq415_processar_antes_transferencia");
    f4(*f);
    EXPECT_EQ(textos(), QStringList{});
    EXPECT_TRUE(f->ProcessamentoConcluido());

    // The note the result names, under the NF-e series' numbering.
    const QString tipo = QString::number(Resultado_Modulo().DocumentoLancado.mid(4, 2).toInt());
    const QString nota = QString::number(Resultado_Modulo().DocumentoLancado.mid(6, 8).toInt());
    ASSERT_EQ(
        q("select count(*) from estlct1t where lct_fg=1 and lct_tipo=" + tipo + " and lct_nota=" + nota),
        "1");
    EXPECT_TRUE(nota.startsWith("1")) << "the physical branch's code before the counter";
    EXPECT_EQ(
        q("select concat_ws('|', lct_tipo, lct_serie, lct_cod_vend, lct_empresa, lct_cod_cliente, "
          "lct_nat_oper, lct_vlr_nota, lct_fg_orig, lct_td, lct_usuario) from estlct1t where lct_nota=" +
          nota),
        "1|--|2|9000|2|5152|62.10|2|1|DEMO");
    EXPECT_EQ(q("select group_concat(concat_ws(':', lct_seq, lct_codigo, lct_qtde, lct_vlr_total) order by "
                "lct_seq separator ' ') from estlct2t where lct_nota=" +
                nota),
              "1:1004:1:35.00 2:1001:1:3.10 3:1007:3:24.00");
    EXPECT_EQ(q("select group_concat(concat_ws(':', lct_seq, lct_cfop, lct_base_icms, lct_vlr_icms) order by "
                "lct_seq separator ' ') from estlct3t where lct_nota=" +
                nota),
              "1:5409:0.00:0.00 2:5152:3.10:0.56 3:5152:24.00:4.32");
    EXPECT_EQ(q("select count(*) from lctcfop where lct_base_oper=2 and lct_nota=" + nota), "3")
        << "item tax records";
    // Stock and lots: one unit of each out of branch 1, the lot balance and its movement.
    const QStringList depois = estoque();
    ASSERT_EQ(depois.size(), 3);
    EXPECT_EQ(depois[0].toInt(), antes[0].toInt() - 1);
    EXPECT_EQ(depois[1].toInt(), antes[1].toInt() - 1);
    EXPECT_EQ(depois[2].toInt(), antes[2].toInt() - 3);
    EXPECT_EQ(q("select count(*) from estraz where raz_documento='" + nota + "'"), "3");
    EXPECT_EQ(
        q("select lot_qtde from estlot where lot_fg=1 and lot_codigo=1001 and lot_lote='DP2401A'").toInt(),
        lote - 1);
    EXPECT_EQ(
        q("select concat_ws('|', mov_base_oper, mov_seq_in_nf, mov_lote, mov_qtde_lote) from lotmov where "
          "mov_nota=" +
          nota),
        "2|2|DP2401A|1");
    EXPECT_EQ(q("select count(*) from scflog where log_documento='Docto: " + nota + " Série: Padrão'"), "1");
    // The transfer account posts to the cash diary: the note's entry in the branch's open box.
    EXPECT_EQ(
        q("select concat_ws('|', lct_terminal, lct_complem, lct_vlr_lctos) from scclct2 where lct_pedido='" +
          nota + "'"),
        "GERAL0001|TRANSF MERC - DROGARIA EXEMPLO LTDA - CAMPINAS|62.10");
    // The result for the host and the screen after the run.
    EXPECT_EQ(Resultado_Modulo().DocumentoLancado, "000101" + nota.rightJustified(8, '0'));
    EXPECT_EQ(Resultado_Modulo().Lancado, 1);
    const QString linhas = logHost();
    for (const char* l : {"Processar - Inicio", "Processar - Lancar_Registro_Movimentacao",
                          "Processar - Lancar_Registro_MovimentacaoItens", "Processar - Fim",
                          "Processar - Finally - Transacao=1-Commit", "Processar - Transacao executada",
                          "Processar - Pós finally", "Processar - Finally geral"})
        EXPECT_TRUE(linhas.contains(QString::fromUtf8(l))) << l;
    EXPECT_EQ(f->Estado().QtdeItens(), 0);
    EXPECT_EQ(w<TFitaDetalheView>(*f, "ViewProdutos")->QtdeLinhas(), 0);
    EXPECT_TRUE(w<QWidget>(*f, "ovbProcessar1")->isEnabled());
    // The cleared screen still says which note was posted.
    EXPECT_EQ(w<QLabel>(*f, "lblUltimaNota")->text(), "Última nota lançada: nº " + nota + " (D1)");
    EXPECT_TRUE(w<QLabel>(*f, "lblUltimaNota")->isVisible());
    EXPECT_FALSE(Em_Transacao());
    salvarGaleria(f.get(), "mrq415_processar_apos_transferencia");
}

// An "M1" transfer (the branch's default with its model-1 printer) carries the chain's ICMS text
// and the observation of its transfer lines, and its cash-diary entry.
TEST_F(TelaProcessar, TransferenciaM1ComTextosEObservacoes) {
    LimparTranscricao();
    ParametrosHost::Definir(P::NotaModelo1Padrao, "1");
    auto f = abrirTela();
    ASSERT_EQ(f->Estado().Operacao(), 0);
    destinoEVendedor(*f);
    ASSERT_EQ(f->Get_IndexTipoNota(), 0) << "M1";
    tresLinhas(*f);
    Enfileirar(Resposta::Valor("S"));
    f4(*f);
    EXPECT_EQ(textos(), QStringList{"Confirma a impressão de Transferência de Mercadorias?"});
    ASSERT_TRUE(f->ProcessamentoConcluido());
    const QString nota =
        q("select max(lct_nota) from estlct1t where lct_fg=1 and lct_tipo=" +
          QString::number(TClass_Transferencia::Get_NumTipo(TipoOperacaoTransf::TransferenciaMod01)));
    ASSERT_FALSE(nota.isEmpty());
    EXPECT_EQ(
        q("select concat_ws('|', lct_terminal, lct_complem, lct_vlr_lctos) from scclct2 where lct_pedido='" +
          nota + "'"),
        "GERAL0001|TRANSF MERC - DROGARIA EXEMPLO LTDA - CAMPINAS|62.10");
    EXPECT_EQ(
        q("select inf_info_complementar from parinfcomplnf2 where inf_fg=1 and inf_base_oper=2 and "
          "inf_nota=" +
          nota),
        "Transferencia entre estabelecimentos do mesmo titular. Base de calculo do ICMS: R$ 27.10 - Valor "
        "do ICMS: R$ 4.88")
        << "the taxed lines' base and ICMS";
    EXPECT_EQ(q("select group_concat(concat_ws('|', obs_seq_item, obs_cod_obs) order by obs_seq_item "
                "separator ' ') "
                "from parobsfisnf3 where obs_fg=1 and obs_nota=" +
                nota),
              "2|1 3|1")
        << "the observation of the lines under the transfer CFOP";
}

// An exit for internal use: "Saídas Não Especificadas" to the branch itself as its customer, an
// "M1" note (the only paper note of the operation) confirmed by the question.
TEST_F(TelaProcessar, SaidaParaUsoInterno) {
    auto f = abrirTela();
    escolher(*f, w<QComboBox>(*f, "BoxOpcao")->findText("Saídas Não Especificadas"));
    auto* matricula = w<QLineEdit>(*f, "ovtMatricula");
    matricula->setFocus();
    QTest::keyClicks(matricula, "19000");
    QTest::keyClick(matricula, Qt::Key_Return);
    ASSERT_EQ(f->ClienteAtual().Codigo, "1") << textos().join(" | ").toStdString();
    vendedor(*f, "2");
    naturezas(*f);
    ASSERT_EQ(f->Get_IndexTipoNota(), 0) << "M1";
    somar(*f);
    bipar(*f, kAlcool);
    bipar(*f, kAlcool);
    ASSERT_EQ(f->Estado().QtdeItens(), 1) << textos().join(" | ").toStdString();
    LimparTranscricao();
    Enfileirar(Resposta::Valor("N"));
    Enfileirar(Resposta::Valor("S"));
    Enfileirar(Resposta::Valor("S"));
    f4(*f);
    ASSERT_EQ(
        textos(),
        (QStringList{"A emissão do documento fiscal subsequente está relacionado a outra nota fiscal?",
                     "Confirma o processamento?", "Confirma a impressão de Saídas Não Especificadas?"}));
    ASSERT_TRUE(f->ProcessamentoConcluido());
    const QString nota = q("select lct_nota from estlct1t where lct_fg=1 and lct_tipo=7");
    ASSERT_FALSE(nota.isEmpty()) << "kind Outras Saídas Mod 01";
    EXPECT_EQ(q("select count(*) from vinclct where lct_nota=" + nota), "0") << "no document referenced";
    EXPECT_EQ(q("select concat_ws('|', lct_empresa, lct_cod_cliente, lct_nat_oper, lct_vlr_nota, lct_grupo, "
                "lct_conta) from estlct1t where lct_tipo=7 and lct_nota=" +
                nota),
              "9000|1|5949|16.00|0|0")
        << "no accounts for the operation";
    EXPECT_EQ(
        q("select concat_ws(':', lct_codigo, lct_qtde) from estlct2t where lct_tipo=7 and lct_nota=" + nota),
        "1007:2");
    EXPECT_EQ(q("select concat_ws('|', raz_operacao, raz_quantidade) from estraz where raz_documento='" +
                nota + "' and raz_codigo=1007"),
              "9|2")
        << "stock adjustment out";
    EXPECT_EQ(Resultado_Modulo().DocumentoLancado, "000107" + nota.rightJustified(8, '0'));
    EXPECT_EQ(f->Estado().QtdeItens(), 0);
}

// The checks before the transaction: the first failing one is shown and nothing is opened.
TEST_F(TelaProcessar, ChecagensRecusamSemAbrirTransacao) {
    const QString ini = QDir(programFolder()).filePath("dk_cmyf.ini");
    QFile arquivo(ini);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray original = arquivo.readAll();
    arquivo.close();
    const auto configurar = [&](const QByteArray& extra) {
        QFile a(ini);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly | QIODevice::Truncate));
        a.write(original + extra);
        a.close();
        Host_Configurar(programFolder());
        SetUp();
    };
    struct Caso {
        const char* nome;
        QByteArray ini;
        const char* filiais;
        std::function<void(TelaProcessar&, TFMRQ415&)> preparar;
        QString mensagem;
    } casos[] = {
        {"empty list first", "", nullptr, [](TelaProcessar&, TFMRQ415&) {},
         "Para processar, será necessário informar pelo menos 1 item"},
        {"no right, tab 3 off", "\r\n[Acessos]\r\nmrq415=000111111111111111111\r\n", nullptr,
         [](TelaProcessar& t, TFMRQ415& f) { t.tresLinhas(f); },
         "O seu usuário não tem acesso para processar Transferência de Mercadorias.\rTabulação 3 desmarcada "
         "em  - ."},
        {"no right, own tab", "\r\n[Acessos]\r\nmrq415=011111111111111111111\r\n", nullptr,
         [](TelaProcessar& t, TFMRQ415& f) { t.tresLinhas(f); },
         "O seu usuário não tem acesso para processar Transferência de Mercadorias.\rTabulação 1 desmarcada "
         "em  - ."},
        {"no destination", "", nullptr,
         [](TelaProcessar& t, TFMRQ415& f) {
             t.tresLinhas(f);
             const QSignalBlocker quieto(w<QComboBox>(f, "BoxFilial"));
             w<QComboBox>(f, "BoxFilial")->setCurrentIndex(0);
         },
         "Selecione a filial que será receptora desta transferência."},
        {"own branch as destination", "", "002 - DROGARIA EXEMPLO CAMPINAS\r\n001 - DROGARIA EXEMPLO MATRIZ",
         [](TelaProcessar& t, TFMRQ415& f) {
             t.tresLinhas(f);
             const QSignalBlocker quieto(w<QComboBox>(f, "BoxFilial"));
             w<QComboBox>(f, "BoxFilial")->setCurrentIndex(2);
         },
         "Filial receptora desta transferência deve ser diferente da logada."},
    };
    const QString notas = q("select count(*) from estlct1t");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        configurar(c.ini);
        if (c.filiais) ParametrosHost::Definir(P::ListaFiliais, QString::fromUtf8(c.filiais));
        auto f = abrirTransferencia();
        c.preparar(*this, *f);
        LimparTranscricao();
        mensagens(1);
        f4(*f);
        EXPECT_EQ(textos(), QStringList{c.mensagem});
        EXPECT_FALSE(f->ProcessamentoConcluido());
        EXPECT_FALSE(Em_Transacao());
        EXPECT_EQ(q("select count(*) from estlct1t"), notas);
        EXPECT_FALSE(logHost().contains("Processar - Transacao")) << "no transaction was opened";
        EXPECT_TRUE(w<QWidget>(*f, "ovbProcessar1")->isEnabled());
    }
    configurar("");
}

// Each statement of the posting fails in turn, as a server error would: every table stays as it was,
// the counters do not move, the entry stays on the screen and the user is told; the next F4 posts.
TEST_F(TelaProcessar, CadaComandoDoLancamentoFalhaEmSuaVez) {
    auto f = abrirTransferencia();
    tresLinhas(*f);
    falharCadaComandoDaTransferencia(*f, "transfer", 3);
}

// After the commit nothing turns the posted note into a failure. Whether an M1 note is an NF-e is
// read from its series before the transaction, not after the commit; each statement that follows
// the commit (the new entry's) fails in turn: the run still reports success, the result record
// names the note, a failure is told as one after the note was saved, the lines have left the
// screen and a second F4 posts nothing; the user then starts a new entry as usual.
TEST_F(TelaProcessar, FalhaDepoisDoCommitNaoDesfazNemRepete) {
    LimparTranscricao();
    ParametrosHost::Definir(P::NotaModelo1Padrao, "1");  // the branch's model-1 printer: M1
    auto f = abrirTela();
    destinoEVendedor(*f);
    ASSERT_EQ(f->Get_IndexTipoNota(), 0) << "M1";
    const QString tipo =
        QString::number(TClass_Transferencia::Get_NumTipo(TipoOperacaoTransf::TransferenciaMod01));
    const auto notas = [] { return q("select count(*) from estlct1t where lct_fg=1"); };
    // A first run: where the commit falls and what is sent after it.
    int enviados = 0, commit = 0;
    QStringList depois;
    QStringList lidoAntes;
    Host_SetGanchoComando([&](const Host_Comando& c) {
        ++enviados;
        if (commit > 0)
            depois << c.texto().left(60);
        else if (c.sql == "commit")
            commit = enviados;
        else if (c.texto().startsWith(QLatin1String("select * from scfseq3")))
            lidoAntes << c.texto();
    });
    tresLinhas(*f);
    lidoAntes.clear();
    Enfileirar(Resposta::Valor("S"));
    f4(*f);
    Host_SetGanchoComando({});
    ASSERT_TRUE(f->ProcessamentoConcluido()) << textos().join(" | ").toStdString();
    ASSERT_GT(commit, 0);
    EXPECT_FALSE(lidoAntes.isEmpty()) << "the series of the M1 note read before the transaction";
    // After the commit the series is read once, by the printing (whether the M1 note is hand-written).
    EXPECT_EQ(depois.filter(QRegularExpression("^select \\* from scfseq3")).size(), 1)
        << depois.join(" | ").toStdString();
    ASSERT_FALSE(depois.isEmpty());
    std::printf("[ failures ] after the commit: %d statements, each failed in turn\n",
                static_cast<int>(depois.size()));
    for (int k = 1; k <= depois.size(); ++k) {
        SCOPED_TRACE("statement " + std::to_string(k) + " after the commit: " + depois[k - 1].toStdString());
        destinoEVendedor(*f);
        tresLinhas(*f);
        const QString antes = notas();
        Resultado_Modulo() = TResultadoModulo();
        bool armado = false;
        Host_SetGanchoComando([&](const Host_Comando& c) {
            // The switch counts from the commit itself.
            if (!armado && c.sql == "commit") {
                Host_FalharComando(k + 1);
                armado = true;
            }
        });
        LimparTranscricao();
        LimparRoteiro();
        Enfileirar(Resposta::Valor("S"));
        mensagens(3);
        f4(*f);
        const int restantes = Host_FalharComando(0);
        Host_SetGanchoComando({});
        LimparRoteiro();
        EXPECT_EQ(restantes, 0) << "the statement was sent and failed";
        EXPECT_TRUE(f->ProcessamentoConcluido());
        EXPECT_EQ(notas().toInt(), antes.toInt() + 1);
        const QString nota = q("select max(lct_nota) from estlct1t where lct_fg=1 and lct_tipo=" + tipo);
        EXPECT_EQ(Resultado_Modulo().Lancado, 1);
        EXPECT_EQ(Resultado_Modulo().DocumentoLancado,
                  "0001" + tipo.rightJustified(2, '0') + nota.rightJustified(8, '0'));
        for (const QString& t : textos()) {
            if (t.contains("Falha simulada")) {
                EXPECT_TRUE(t.startsWith("A nota foi gravada, porém")) << t.toStdString();
            }
        }
        EXPECT_EQ(f->Estado().QtdeItens(), 0);
        mensagens(1);
        f4(*f);
        LimparRoteiro();
        EXPECT_EQ(notas().toInt(), antes.toInt() + 1) << "not posted twice";
        EXPECT_EQ(textos().value(textos().size() - 1),
                  "Para processar, será necessário informar pelo menos 1 item");
        // The user starts a new entry himself.
        f->ovbNovoClick(true);
        EXPECT_FALSE(f->isDigitacaoBloqueada());
    }
}

// A header posting that answers a failure (here the NSU of a branch in "SC") is shown under the
// step's caption, whatever the family; the entry stays for the next F4.
TEST_F(TelaProcessar, FalhaDaCapaSobSeuTitulo) {
    execSql("insert into scfseq (seq_fg, seq_nsu) values (1, 40) on duplicate key update seq_nsu=40");
    auto f = abrirTransferencia();
    umaLinhaSC(*f);
    bool falhou = false;
    Host_SetGanchoComando([&](const Host_Comando& k) {
        if (!falhou && k.texto().startsWith(QLatin1String("insert into nsuseq"))) {
            Host_FalharComando(1);
            falhou = true;
        }
    });
    LimparTranscricao();
    mensagens(4);
    f4(*f);
    Host_SetGanchoComando({});
    Host_FalharComando(0);
    LimparRoteiro();
    ParametrosHost::Definir(P::UFFilialLogada, "SP");
    ASSERT_TRUE(falhou);
    EXPECT_FALSE(f->ProcessamentoConcluido());
    EXPECT_FALSE(Em_Transacao());
    QStringList titulos;
    for (const Registro& r : Transcricao()) titulos << r.caixa.titulo;
    EXPECT_TRUE(titulos.contains("Lancar_Registro_MovimentacaoXX"))
        << titulos.join(" | ").toStdString() << " / " << textos().join(" | ").toStdString();
    EXPECT_EQ(f->Estado().QtdeItens(), 1);
}

// A second click while the run is going (a step that lets events through) only says so.
TEST_F(TelaProcessar, SegundoCliqueDuranteOProcessamento) {
    auto f = abrirTransferencia();
    tresLinhas(*f);
    const auto antes = Servicos_Lancamento().LancarCaixaDiario;
    TNotaLancada vista;
    QStringList durante;
    Servicos_Lancamento().LancarCaixaDiario = [&](const TNotaLancada& nota, bool&) {
        vista = nota;
        f->ovbProcessarClick();
        durante = textos();
        return QString();
    };
    const int notas = q("select count(*) from estlct1t").toInt();
    mensagens(1);
    f4(*f);
    Servicos_Lancamento().LancarCaixaDiario = antes;
    EXPECT_EQ(durante, QStringList{"Em Processamento...Aguarde.."});
    EXPECT_EQ(textos(), durante) << "nothing else shown";
    EXPECT_TRUE(f->ProcessamentoConcluido());
    EXPECT_EQ(q("select count(*) from estlct1t").toInt(), notas + 1);
    // What the cash diary is given: the posted header, the lines and the account's switch.
    ASSERT_NE(vista.CapaTransferencia, nullptr);
    EXPECT_EQ(vista.Operacao, 0);
    EXPECT_EQ(vista.TipoNota, 1);
    EXPECT_TRUE(vista.PlanoLancaCaixa) << "the transfer account posts to the cash diary";
    EXPECT_EQ(vista.TextoOperacao, "Transferência de Mercadorias");
}

// A supervisor's release of an older lot serves the note it was given for: a new entry (F3) ends
// it, and so does the note's posting.
TEST_F(TelaProcessar, LiberacaoDeLoteAntigoAcabaComANota) {
    auto f = abrirTransferencia();
    tresLinhas(*f);
    f->Estado().LiberouLoteAntigo = true;
    mensagens(1);
    f4(*f);
    ASSERT_TRUE(f->ProcessamentoConcluido()) << textos().join(" | ").toStdString();
    EXPECT_FALSE(f->Estado().LiberouLoteAntigo) << "the note was posted";
    f->Estado().LiberouLoteAntigo = true;
    QTest::keyClick(w<QLineEdit>(*f, "ovtBarra"), Qt::Key_F3);
    EXPECT_FALSE(f->Estado().LiberouLoteAntigo) << "the entry was cleared";
}

// A loyalty exit takes the points in the database inside the run's transaction: a run rolled back
// gives them back and the retry takes them once; a balance that does not cover them stops the
// header before any number is taken.
TEST_F(TelaProcessar, FidelidadeDebitaPontosUmaVezNaRepeticao) {
    execSql("update cadcli set cli_pontuacao=250 where cli_codigo=1001");
    TClass_Transferencia transferencia(1);
    TClass_Produto produto(2);
    TClass_Venda venda(3);
    TLancamentoTransferencia lancamento(transferencia, produto, venda);
    QStringList mostradas;
    lancamento.Mostrar = [&](const QString& texto) { mostradas << texto; };
    lancamento.DebitarPontos = [](const QString& empresa, const QString& cliente, int pontos, int& saldo) {
        return TClass_ContasReceber(4, std::uint8_t{0})
            .Debitar_PontuacaoCliente(empresa, cliente, pontos, saldo);
    };
    TListaItens itens;
    auto item = std::make_unique<TProdutos_Dig>();
    item->Produto.Codigo = "1004";
    item->Produto.PCusto = C("35.00");
    item->InfoProduto.Quantidade = 2;
    item->InfoProduto.ValorUnitario = C("35.00");
    TMarcasItem marcas;
    marcas.Fidelidade = true;
    marcas.PontosPremio = 40;
    itens.Adicionar(std::move(item), marcas);
    TEntradaNota e;
    e.Operacao = 3;
    e.FilialLogada = 1;
    e.FilialFisica = "1";
    e.Vendedor = 2;
    e.Empresa = "10";
    e.Cliente = "1001";
    e.DataHora = QDateTime(QDate(2026, 12, 12), QTime(10, 0));
    e.Hora = "10:00:00";
    e.CFOPCaixa = 5910;
    e.ValorNota = C("70.00");
    e.Usuario = "DEMO";
    e.Aplicacao = "FMRQ415";
    const auto pontos = [] { return q("select cli_pontuacao from cadcli where cli_codigo=1001"); };
    const auto posta = [&](bool confirmar) {
        TransacaoHost t;
        TNotaTransferenciaLancada nota;
        QString st = lancamento.Lancar_Registro_MovimentacaoTrn(e, itens, nota);
        if (st.isEmpty()) st = lancamento.Lancar_Registro_MovimentacaoItens(e, itens, nota);
        if (st.isEmpty() && confirmar) t.Commit();
        return st;
    };
    ASSERT_EQ(posta(false), "");
    EXPECT_EQ(pontos(), "250") << "the rollback gave the points back";
    ASSERT_EQ(posta(true), "");
    EXPECT_EQ(pontos(), "170") << "the retry took the 80 points once";
    EXPECT_EQ(q("select trn_str_info from trninf1 where trn_operacao=2 order by trn_nota desc limit 1"),
              "80");
    // The points' information line refused by the server: the failure is reported under its place and
    // the header answers "--ERRO DEFAULT", on which the run rolls back: points and counter stay.
    const QString contadorAntes = q("select seq_ult_transf from scfseq2 where seq_fg=1");
    const QString linhasAntes = q("select count(*) from trninf1");
    QStringList relatados;
    Host_SetGanchoLog([&](const QString& texto, const QString&, const QString& metodo) {
        if (metodo == "Mostra_Erro") relatados << texto;
    });
    Host_SetGanchoComando([](const Host_Comando& c) {
        if (c.texto().startsWith("insert into trninf1")) Host_FalharComando(1);
    });
    Enfileirar(Resposta::Valor(QString()));  // the error report
    EXPECT_EQ(posta(true), "--ERRO DEFAULT");
    Host_SetGanchoComando({});
    Host_SetGanchoLog({});
    ASSERT_EQ(relatados.size(), 1);
    EXPECT_TRUE(relatados.first().contains("local=Lancar_InfoComplementar_Transferencia"))
        << relatados.first().toStdString();
    EXPECT_FALSE(Em_Transacao());
    EXPECT_EQ(pontos(), "170");
    EXPECT_EQ(q("select seq_ult_transf from scfseq2 where seq_fg=1"), contadorAntes);
    EXPECT_EQ(q("select count(*) from trninf1"), linhasAntes);
    marcas.PontosPremio = 100;
    itens.Limpar();
    auto outro = std::make_unique<TProdutos_Dig>();
    outro->Produto.Codigo = "1004";
    outro->InfoProduto.Quantidade = 2;
    itens.Adicionar(std::move(outro), marcas);
    const QString contador = q("select seq_ult_transf from scfseq2 where seq_fg=1");
    EXPECT_EQ(posta(true), "<.NO_MSG.>");
    EXPECT_EQ(mostradas,
              QStringList{"O Cliente informado não possui pontuação necessária para continuar o "
                          "processamento\r\rPontuação do Cliente: 170 pontos. Pontuação necessária: 200"});
    EXPECT_EQ(pontos(), "170");
    EXPECT_EQ(q("select seq_ult_transf from scfseq2 where seq_fg=1"), contador) << "no number taken";
}

// A transfer handed in to be issued again ("--MRQ445", an "M1" note) is entered and posted without
// anybody at the screen: the result record is set and the screen closes by itself.
TEST_F(TelaProcessar, ReemissaoPostaSozinhaEFecha) {
    QFile arquivo(QDir(programFolder()).filePath("reemissao.txt"));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    arquivo.write(
        "001=2\r\n002=29000\r\n003=2\r\n004=PEDIDO 55\r\n005=5152\r\n"
        "010=000010070000020000008.00\r\n010=000010010000010000003.10\r\n"
        "012=DP2401A             30/06/202701/06/2024\r\n");
    arquivo.close();
    Resultado_Modulo() = TResultadoModulo();
    LimparTranscricao();
    auto f = abrirTela("--MRQ445", arquivo.fileName());
    EXPECT_EQ(textos(), QStringList{});
    EXPECT_TRUE(f->ProcessamentoConcluido());
    const QString nota = q("select lct_nota from estlct1t where lct_fg=1 and lct_solicitante='PEDIDO 55'");
    ASSERT_FALSE(nota.isEmpty());
    EXPECT_EQ(q("select concat_ws('|', lct_tipo, lct_cod_cliente, lct_vlr_nota) from estlct1t where "
                "lct_fg=1 and lct_nota=" +
                nota),
              "2|2|19.10");
    EXPECT_EQ(
        q("select group_concat(concat_ws(':', lct_codigo, lct_qtde) order by lct_seq) from estlct2t where "
          "lct_fg=1 and lct_nota=" +
          nota),
        "1007:2,1001:1");
    EXPECT_EQ(q("select mov_lote from lotmov where mov_nota=" + nota), "DP2401A");
    EXPECT_EQ(Resultado_Modulo().Lancado, 1);
    EXPECT_EQ(Resultado_Modulo().DocumentoLancado, "000102" + nota.rightJustified(8, '0'));
    QCoreApplication::processEvents();
    EXPECT_FALSE(f->isVisible()) << "the screen closed by itself";
}

// A re-emitted transfer of a controlled drug hands in its prescription (code 011): the register
// entry names the patient and the prescriber of the file, not the customer and the posting date.
// A prescription before any item stops the load.
TEST_F(TelaProcessar, ReemissaoGravaAReceitaEntregueNoRegistro) {
    const QString receita =
        QString("MARIA DA SILVA").leftJustified(120, ' ') + "MG" +
        QString("DR JOAO PRESCRITOR").leftJustified(40, ' ') + QString("54321").leftJustified(10, ' ') +
        "01" + QString("RX-778").leftJustified(15, ' ') + QString().leftJustified(52, ' ') + "03/12/2026";
    const auto escrever = [](const QString& nome, const QString& texto) {
        QFile arquivo(QDir(programFolder()).filePath(nome));
        EXPECT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        arquivo.write(texto.toLatin1());
        return arquivo.fileName();
    };
    const QString caminho = escrever("reemissao_receita.txt",
                                     "001=2\r\n002=29000\r\n003=2\r\n004=RECEITA 11\r\n005=5152\r\n"
                                     "010=000010030000010000012.50\r\n011=" +
                                         receita + "\r\n012=CZ2405              30/09/202701/05/2024\r\n");
    const int lote = q("select lot_qtde from estlot where lot_fg=1 and lot_codigo=1003").toInt();
    LimparTranscricao();
    auto f = abrirTela("--MRQ445", caminho);
    EXPECT_EQ(textos(), QStringList{});
    ASSERT_TRUE(f->ProcessamentoConcluido());
    const QString nota = q("select lct_nota from estlct1t where lct_fg=1 and lct_solicitante='RECEITA 11'");
    ASSERT_FALSE(nota.isEmpty());
    EXPECT_EQ(
        q("select concat_ws('|', psi_codigo, psi_lote, psi_qtde, psi_razao, psi_razao_compr, psi_fone, "
          "psi_nome_medico, psi_crm_medico, psi_conselho, psi_receita, psi_dt_receita) from estpsi where "
          "psi_nota=" +
          nota),
        "1003|CZ2405|1|MARIA DA SILVA|MARIA DA SILVA||DR JOAO PRESCRITOR|54321|1|RX-778|2026-12-03");
    EXPECT_EQ(q("select lot_qtde from estlot where lot_fg=1 and lot_codigo=1003").toInt(), lote - 1)
        << "the file's one lot moves the line's quantity";
    f.reset();

    const QString semItem = escrever("reemissao_receita_sem_item.txt", "001=2\r\n011=" + receita + "\r\n");
    LimparTranscricao();
    mensagens(2);
    auto g = abrirTela("--MRQ445", semItem);
    EXPECT_FALSE(g->ProcessamentoConcluido());
    EXPECT_EQ(textos(), (QStringList{"Linha 2 do arquivo: Erro ao adicionar informação de "
                                     "Psicotrópicos/Antibióticos, ponteiro de item nulo",
                                     "O botão \"Processar\" será desabilitado"}));
}

// A transfer request ("--TOV408") enters the requested items and waits for the user: the seller and
// F4 post it, the served products are written back for the requesting module, and the screen closes.
TEST_F(TelaProcessar, SolicitacaoEsperaOUsuarioEGravaOsServidos) {
    auto f = abrirSolicitacao("pedido_itens.txt", "001=2\r\n002=PEDIDO 77\r\n010=00001007000004\r\n");
    ASSERT_TRUE(f);
    EXPECT_EQ(textos(), QStringList{});
    ASSERT_EQ(f->Estado().QtdeItens(), 1);
    EXPECT_EQ(f->Estado().Item(0).InfoProduto.Quantidade, 4);
    EXPECT_TRUE(f->isVisible()) << "the request waits for the user";
    vendedor(*f, "2");
    Enfileirar(Resposta::Valor("S"));
    f4(*f);
    EXPECT_EQ(textos(), QStringList{"Confirma a impressão de Transferência de Mercadorias?"});
    EXPECT_TRUE(f->ProcessamentoConcluido());
    EXPECT_EQ(q("select count(*) from estlct1t where lct_solicitante='PEDIDO 77'"), "1");
    QFile servidos(Resultado_Modulo().ArquivoServidos);
    ASSERT_TRUE(servidos.open(QIODevice::ReadOnly)) << Resultado_Modulo().ArquivoServidos.toStdString();
    EXPECT_EQ(servidos.readAll(), "010=1007    4     \r\n");
    QCoreApplication::processEvents();
    EXPECT_FALSE(f->isVisible()) << "the request's screen closes once posted";
}

// A transfer request keeps its own log of the steps of its load ("RomT" and the packing list in
// TmpLogs), written however the load ends: a refused product shows how far it went.
TEST_F(TelaProcessar, SolicitacaoGuardaOLogDosPassos) {
    struct Caso {
        const char* nome;
        QByteArray arquivo;
        int mensagens;  // the refusal and the disabled button
        QString log;
        QStringList linhas;
    } casos[] = {
        {"loaded",
         "001=2\r\n002=PEDIDO 79\r\n010=00001007000002\r\n931=R0456\r\n",
         0,
         "RomTR0456.txt",
         {"001=2", "002=PEDIDO 79", "010=00001007000002", "010_1/5=OK", "010_2/6=OK", "010_3/6=OK",
          "010_4/6=OK", "010_5/6=OK", "010_6/6=OK"}},
        {"a product the system does not know",
         "001=2\r\n002=PEDIDO 80\r\n010=00009999000001\r\n010=00001007000002\r\n",
         2,
         "RomT.txt",
         {"001=2", "002=PEDIDO 80", "010=00009999000001"}},
    };
    const QString pasta = arquivoPrograma("TmpLogs");
    escreverPrograma("sistema.ini", "[Configuracao_Sistema]\r\nGerarLogRomAux=SIM\r\n");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QDir(pasta).removeRecursively();
        mensagens(c.mensagens);
        auto f = abrirSolicitacao("pedido_passos.txt", c.arquivo);
        ASSERT_TRUE(f);
        EXPECT_EQ(textos().size(), c.mensagens);
        QFile arquivo(pasta + "/" + c.log);
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << QDir(pasta).entryList().join(",").toStdString();
        EXPECT_EQ(QString::fromUtf8(arquivo.readAll()).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts),
                  c.linhas);
        EXPECT_EQ(QDir(pasta).entryList(QDir::Files), QStringList{c.log});
    }
    QFile::remove(arquivoPrograma("sistema.ini"));
    QDir(pasta).removeRecursively();
}

// A controlled drug transferred with its lot writes its register entry beside the lot and the stock:
// the destination's customer with its address, phone, document, city and neighbourhood, and the
// branch's pharmacist on duty as the new entry read him. With the branch's register switch off
// the entry is released by that pharmacist at once (state 0); with it on it waits for the check.
TEST_F(TelaProcessar, MedicamentoControladoTransferidoComRegistro) {
    execSql("update cadcli set cli_doc_numero='4455667' where cli_codigo=2");
    const auto restaurar = qScopeGuard([] {
        execSql(
            "update cadcli set cli_doc_numero='' where cli_codigo=2;"
            "update scfpar set par_exigir_conferencia_lcto='0' where par_fg=1;"
            "update scfger set ger_farmaceutico_atual=4 where ger_fg=1");
    });
    const struct {
        const char* exigir;  // par_exigir_conferencia_lcto
        int farmaceutico;    // on duty in branch 1
        const char* registro;
    } casos[] = {{"0", 4, "4|0|4|1"}, {"1", 3, "3|2|0|nula"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.exigir);
        execSql(QString("update scfpar set par_exigir_conferencia_lcto='%1' where par_fg=1;"
                        "update scfger set ger_farmaceutico_atual=%2 where ger_fg=1")
                    .arg(c.exigir)
                    .arg(c.farmaceutico));
        auto f = abrirTransferencia();
        naturezas(*f);
        somar(*f);
        escolherLote(*f, kClonazepam, "1");
        ASSERT_EQ(f->Estado().QtdeItens(), 1) << textos().join(" | ").toStdString();
        LimparTranscricao();
        const int lote = q("select lot_qtde from estlot where lot_fg=1 and lot_codigo=1003").toInt();
        const int registros = q("select count(*) from estpsi").toInt();
        f4(*f);
        EXPECT_EQ(textos(), QStringList{});
        ASSERT_TRUE(f->ProcessamentoConcluido());
        EXPECT_EQ(q("select count(*) from estpsi").toInt(), registros + 1);
        const QString ultimo = " from estpsi order by psi_nota desc, psi_sub_seq desc limit 1";
        EXPECT_EQ(q("select concat_ws('|', psi_codigo, psi_lote, psi_qtde)" + ultimo), "1003|CZ2405|1");
        EXPECT_EQ(q("select concat_ws('|', psi_empresa, psi_cod_cliente, psi_razao, psi_endereco, psi_fone, "
                    "psi_cnpj, psi_inscricao, psi_cidade, psi_bairro, psi_numero)" +
                    ultimo),
                  "9000|2|DROGARIA EXEMPLO LTDA - CAMPINAS|AV. BRASIL, 2000|(19) 3000-0002|11222333000262|"
                  "4455667|3509502|1|2000");
        // Pharmacist, state, the releasing pharmacist and whether he released it on the posting date.
        EXPECT_EQ(q("select concat_ws('|', psi_farmaceutico, psi_situacao, psi_resp_liberacao, "
                    "ifnull(psi_dt_liberacao = psi_dt_lcto, 'nula'))" +
                    ultimo),
                  c.registro);
        EXPECT_EQ(q("select lot_qtde from estlot where lot_fg=1 and lot_codigo=1003").toInt(), lote - 1);
    }
}

// A losses note through F4: the branch as its own supplier, a perfume and the amoxicillin (its one
// lot taken by itself), confirmed and printed; the run writes the entry-side note whole.
TEST_F(TelaProcessar, PerdasM1EscreveANotaDeEntradaInteira) {
    auto f = abrirPerdas();
    ASSERT_EQ(f->Get_IndexTipoNota(), 0) << "M1, the paper note losses are offered";
    duasLinhas(*f);
    const QString estoque =
        q("select group_concat(cad_qtde_estoque order by cad_codigo) from estcad1 where "
          "cad_fg=1 and cad_codigo in (1002,1004)");
    const int lote = q("select sum(lot_qtde) from estlot where lot_fg=1 and lot_codigo=1002").toInt();
    const int notas = q("select count(*) from estlct1c").toInt();
    const int usos = q("select ifnull(sum(est_ocorrencia), 0) from scfest1 where est_fg=1 and "
                       "est_programa='mrq415'")
                         .toInt();
    confirmar();
    f4(*f);
    EXPECT_EQ(textos(),
              (QStringList{"Confirma o processamento?", "Confirma a impressão de Saídas por Perdas?"}));
    ASSERT_TRUE(f->ProcessamentoConcluido());
    ASSERT_EQ(q("select count(*) from estlct1c").toInt(), notas + 1);
    const QString nota = q("select max(lct_nota) from estlct1c where lct_fg=1 and lct_tipo=" + kTipoPerdasM1);
    const QString chave = " lct_fg=1 and lct_tipo=" + kTipoPerdasM1 + " and lct_nota=" + nota;
    EXPECT_EQ(
        q("select concat_ws('|', lct_cod_forn, lct_serie, lct_nat_oper, lct_vlr_nota, lct_usuario) from "
          "estlct1c where" +
          chave),
        "1|01|5927|47.40|DEMO");
    EXPECT_EQ(
        q("select group_concat(concat_ws(':', lct_seq, lct_codigo, lct_qtde, lct_cfop) order by lct_seq "
          "separator ' ') from estlct2c where" +
          chave),
        "1:1004:1:5927 2:1002:1:5927");
    EXPECT_EQ(q("select count(*) from estlct3c where" + chave), "2") << "item taxes";
    EXPECT_EQ(q("select group_concat(concat_ws(':', lct_seq, lct_codigo_participante) order by lct_seq "
                "separator ' ') from lctcfop where lct_base_oper=1 and" +
                chave),
              "1:1 2:1")
        << "tax records under the entry-side key";
    EXPECT_EQ(q("select group_concat(cpr_str_info order by cpr_seq separator ' ') from cprinf2 where "
                "cpr_operacao=1 and cpr_nota=" +
                nota),
              "1#Avaria 2#Vencimento")
        << "the reasons chosen";
    // Stock and lots: one unit of each out as a loss, the lot's movement and balance.
    const QStringList antes = estoque.split(',');
    const QStringList depois = q("select group_concat(cad_qtde_estoque order by cad_codigo) from estcad1 "
                                 "where cad_fg=1 and cad_codigo in (1002,1004)")
                                   .split(',');
    ASSERT_EQ(depois.size(), 2);
    EXPECT_EQ(depois[0].toInt(), antes[0].toInt() - 1);
    EXPECT_EQ(depois[1].toInt(), antes[1].toInt() - 1);
    EXPECT_EQ(q("select group_concat(concat_ws(':', raz_codigo, raz_operacao, raz_cli_forn) order by "
                "raz_codigo separator ' ') from estraz where raz_documento='" +
                nota + "' and raz_operacao=14"),
              "1002:14:00001 1004:14:00001");
    EXPECT_EQ(q("select concat_ws('|', mov_base_oper, mov_tipo, mov_seq_in_nf, mov_qtde_lote) from lotmov "
                "where mov_base_oper=1 and mov_nota=" +
                nota),
              "1|" + kTipoPerdasM1 + "|2|1");
    EXPECT_EQ(q("select sum(lot_qtde) from estlot where lot_fg=1 and lot_codigo=1002").toInt(), lote - 1);
    EXPECT_EQ(q("select count(*) from scflog where log_documento='Docto: " + nota + " Série: 01'"), "1");
    EXPECT_EQ(q("select count(*) from scclct2 where lct_pedido='" + nota + "'"), "0")
        << "the stock-adjustments account posts nothing to the cash diary";
    const QString linhas = logHost();
    for (const char* l :
         {"Processar - Inicio", "Processar - Lancar_Registro_Movimentacao",
          "Processar - Lancar_Registro_MovimentacaoItens", "Processar - Fim",
          "Processar - Finally - Transacao=1-Commit", "Processar - Pós finally", "Processar - Finally geral"})
        EXPECT_TRUE(linhas.contains(QString::fromUtf8(l))) << l;
    EXPECT_EQ(Resultado_Modulo().Lancado, 1);
    EXPECT_EQ(q("select est_ocorrencia from scfest1 where est_fg=1 and est_programa='mrq415'").toInt(),
              usos + 1)
        << "one more use of the program";
    EXPECT_EQ(f->Estado().QtdeItens(), 0) << "a new empty entry";
    EXPECT_EQ(w<TFitaDetalheView>(*f, "ViewProdutos")->QtdeLinhas(), 0);
    EXPECT_FALSE(Em_Transacao());
    salvarGaleria(f.get(), "mrq415_processar_apos_perdas");
}

TEST_F(TelaProcessar, CadaComandoDasPerdasFalhaEmSuaVez) {
    auto f = abrirPerdas();
    duasLinhas(*f);
    falharCadaComando(
        *f, "losses",
        [] {
            Enfileirar(Resposta::Valor("S"));
            // The fourth: the new entry's losses destination whose CFOPs failed to load.
            mensagens(4);
        },
        [&] {
            escolher(*f, 2);
            EXPECT_EQ(w<QComboBox>(*f, "BoxCFOPItem")->currentText(), "5927");
            duasLinhas(*f);
        });
}

// The checks of a losses note before the transaction: return CFOPs on the lines and a supplier that
// is not this branch are refused, nothing is opened and the entry stays.
TEST_F(TelaProcessar, ChecagensDasPerdasRecusam) {
    const QString cnpj = ParametrosHost::Texto(P::CNPJFilial);
    struct Caso {
        const char* nome;
        std::function<void(TFMRQ415&)> preparar;
        const char* inicio;
    } casos[] = {
        {"return CFOPs only",
         [](TFMRQ415& f) {
             for (int i = 0; i < 2; ++i) f.Estado().Item(i).NotaImposto->CFOP->lct_cfop_lcto = 1202;
         },
         "Não é permitido utilizar CFOP de devolução em operação de saída por perdas."},
        {"a return CFOP among others",
         [](TFMRQ415& f) { f.Estado().Item(1).NotaImposto->CFOP->lct_cfop_lcto = 1411; },
         "Itens com CFOP de Devolução não podem ser informados com outros CFOPs"},
        {"the supplier is not this branch",
         [](TFMRQ415&) { ParametrosHost::Definir(P::CNPJFilial, "60.701.190/0001-04"); },
         "A nota fiscal de Saída por Perdas deve ter esta própria filial como destino"},
    };
    const QString notas = q("select count(*) from estlct1c");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto f = abrirPerdas();
        duasLinhas(*f);
        c.preparar(*f);
        mensagens(1);
        f4(*f);
        ParametrosHost::Definir(P::CNPJFilial, cnpj);
        ASSERT_EQ(textos().size(), 1) << textos().join(" | ").toStdString();
        EXPECT_TRUE(textos()[0].startsWith(QString::fromUtf8(c.inicio))) << textos()[0].toStdString();
        EXPECT_FALSE(f->ProcessamentoConcluido());
        EXPECT_FALSE(Em_Transacao());
        EXPECT_EQ(q("select count(*) from estlct1c"), notas);
        EXPECT_EQ(f->Estado().QtdeItens(), 2) << "the entry stays";
        EXPECT_TRUE(w<QWidget>(*f, "ovbProcessar1")->isEnabled());
    }
}

// A controlled drug lost with its lot writes its register entry under the entry side's key beside
// the lot and the stock; one entry per lot. The entry names the branch as its own supplier, with its
// address joined, phone, registration and city, and the pharmacist on duty, released at once with
// the branch's register switch off and waiting for the check with it on.
TEST_F(TelaProcessar, MedicamentoControladoPerdidoComRegistro) {
    execSql("update cpacdf set cdf_fone='(11) 3000-0001' where cdf_cod_forn=1");
    const auto restaurar = qScopeGuard([] {
        execSql(
            "update cpacdf set cdf_fone='' where cdf_cod_forn=1;"
            "update scfpar set par_exigir_conferencia_lcto='0' where par_fg=1");
    });
    for (const char* exigir : {"0", "1"}) {
        SCOPED_TRACE(exigir);
        execSql(QString("update scfpar set par_exigir_conferencia_lcto='%1' where par_fg=1").arg(exigir));
        auto f = abrirPerdas();
        somar(*f);
        // The reason page answers "Apreensão / Recolhimento" without being shown.
        const auto pagina = Servicos_Lancamento().DesdobraAux;
        Servicos_Lancamento().DesdobraAux = [&](const TReg_DesdobraAux& e, const TReg_ParametrosModulo& p) {
            if (e.Opcao != OpcaoDesdobraAux::MotivoPerda) return pagina(e, p);
            TReg_DesdobraAux r = e;
            r.Texto = "3";
            return r;
        };
        // Its one lot holds the quantity: a loss takes it without the lot dialog.
        bipar(*f, kClonazepam);
        Servicos_Lancamento().DesdobraAux = pagina;
        ASSERT_EQ(f->Estado().QtdeItens(), 1) << textos().join(" | ").toStdString();
        EXPECT_EQ(textos(), QStringList{});
        const int lote = q("select lot_qtde from estlot where lot_fg=1 and lot_codigo=1003").toInt();
        const int registros = q("select count(*) from estpsi").toInt();
        confirmar();
        f4(*f);
        ASSERT_TRUE(f->ProcessamentoConcluido()) << textos().join(" | ").toStdString();
        const QString nota =
            q("select max(lct_nota) from estlct1c where lct_fg=1 and lct_tipo=" + kTipoPerdasM1);
        EXPECT_EQ(q("select count(*) from estpsi").toInt(), registros + 1) << "one entry for the one lot";
        const QString onde = " from estpsi where psi_sinal=2 and psi_nota=" + nota;
        EXPECT_EQ(
            q("select concat_ws('|', psi_codigo, psi_lote, psi_qtde, psi_nota, psi_sinal, psi_base_oper, "
              "psi_tipo_nota, psi_empresa, psi_cod_cliente, psi_razao, psi_motivo_perda)" +
              onde),
            "1003|CZ2405|1|" + nota + "|2|" +
                QString::number(TClass_Psicotropico::GetNumBase_By_BaseOper(BaseOperPsi::Perda)) + "|" +
                kTipoPerdasM1 + "|1|0|DROGARIA EXEMPLO MATRIZ|" +
                QString::number(TClass_Psicotropico::Get_MotivoPerda_ByNum(3)));
        EXPECT_EQ(q("select concat_ws('|', psi_endereco, psi_fone, psi_cnpj, psi_inscricao, psi_cidade, "
                    "psi_numero)" +
                    onde),
                  "RUA DAS FLORES, 100|(11) 3000-0001|11.222.333/0001-81|110042490114|3550308|100");
        const bool conferir = QString(exigir) == "1";
        EXPECT_EQ(q("select concat_ws('|', psi_farmaceutico, psi_situacao, psi_resp_liberacao, "
                    "ifnull(psi_dt_liberacao = psi_dt_lcto, 'nula'))" +
                    onde),
                  conferir ? "4|2|0|nula" : "4|0|4|1");
        EXPECT_EQ(q("select lot_qtde from estlot where lot_fg=1 and lot_codigo=1003").toInt(), lote - 1);
        EXPECT_EQ(q("select concat_ws('|', mov_base_oper, mov_tipo, mov_qtde_lote) from lotmov where "
                    "mov_base_oper=1 and mov_nota=" +
                    nota),
                  "1|" + kTipoPerdasM1 + "|1");
    }
}

// A transfer typed on the screen of a branch that issues NF-e (homologation on a homologation
// database, its A1 certificate stored) and posted with F4: the pending notice and the SEFAZ status
// with its wait window, then the NF-e authorised by the SEFAZ stand-in over HTTPS, its outcome told
// after the run, the record with its key and situation 1, the note's number confirmed centrally.
TEST_F(TelaProcessar, TransferenciaNFePorF4) {
    configurarNFe(true);
    // The branch goes back to paper whatever happens here.
    SemNFe papel;
    // The series of the branch, as the NF-e is numbered under its own.
    ParametrosHost::Definir(P::SerieNaChave, "1");
    std::unique_ptr<TFMRQ415> f;
    f = abrirTransferencia();
    ASSERT_EQ(f->Get_IndexTipoNota(), 2) << "NF-e";
    ASSERT_EQ(Resultado_Modulo().ProcessarHabilitado, 1) << textos().join(" | ").toStdString();
    tresLinhas(*f);
    EXPECT_TRUE(w<QWidget>(*f, "lblHomologacao")->isVisible()) << "a homologation database says so";
    mrqtest::salvarGaleria(f.get(), "mrq415_nfe_antes_f4");
    for (int i = 0; i < 3; ++i) Enfileirar(Resposta::Valor(""));
    f4(*f);
    const QList<Registro> caixas = Transcricao();
    EXPECT_TRUE(f->ProcessamentoConcluido());
    // The note the result names, under the NF-e series' numbering.
    const QString tipo = QString::number(Resultado_Modulo().DocumentoLancado.mid(4, 2).toInt());
    const QString nota = QString::number(Resultado_Modulo().DocumentoLancado.mid(6, 8).toInt());
    ASSERT_EQ(
        q("select count(*) from estlct1t where lct_fg=1 and lct_tipo=" + tipo + " and lct_nota=" + nota),
        "1");
    EXPECT_EQ(q("select concat_ws('|', lct_situacao, length(lct_chave_nfe), lct_last_status_cod) from nfelct "
                "where lct_fg=1 and lct_base_oper=2 and lct_tipo=" +
                tipo + " and lct_nota=" + nota),
              "1|44|100");
    const QString chave =
        q("select lct_chave_nfe from nfelct where lct_fg=1 and lct_base_oper=2 and lct_tipo=" + tipo +
          " and lct_nota=" + nota);
    const QString danfe = mrqtest::arquivoPrograma("DANFE/" + chave + ".pdf");
    EXPECT_TRUE(QFile::exists(danfe)) << "the DANFE printed";
    // Then the DANFE, which no printer took, is shown, and the XML mailed; the branch has no mail
    // server, which is told and changes nothing.
    ASSERT_EQ(caixas.size(), 3) << textos().join(" | ").toStdString();
    EXPECT_EQ(caixas[0].caixa.texto, TEmissorNFe::Texto_Desfecho(1, 100, QString(), false));
    EXPECT_EQ(caixas[1].caixa.tipo, Tipo::Visualizacao);
    EXPECT_EQ(QFileInfo(caixas[1].caixa.texto), QFileInfo(danfe)) << "the DANFE's own file";
    EXPECT_EQ(caixas[2].caixa.texto,
              QString("Houve erro ao enviar o XML da NF-e via e-mail para o destinatário. "
                      "Motivo:\r\rServidor de e-mail não configurado\r\rEste erro NÃO IMPEDE a "
                      "emissão da NF-e. Continuarei normalmente..."));
    EXPECT_EQ(q("select nss_cod_status from nfestatussefaz where nss_fg=1"), "107") << "SEFAZ was asked";
    EXPECT_TRUE(logHost().contains("Processar - NF-e Gravar DB.3 - Situacao=1"));
    EXPECT_EQ(Resultado_Modulo().Lancado, 1);
    EXPECT_EQ(f->Estado().QtdeItens(), 0) << "a new entry";
    EXPECT_FALSE(Em_Transacao());

    // With the demo's homologation mail settings and a mail server on loopback, the XML reaches the
    // destination branch's address and nobody is told of a failure.
    {
        QTemporaryDir caixaPostal;
        ServidorEmailTeste smtp(caixaPostal.filePath("caixa"));
        ASSERT_TRUE(smtp.Iniciado());
        QFile demo(mrqtest::sourceDir() + "/db/demo/homologacao/08_fiscal_nfe_email.sql");
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
        execSql(QString("set @porta_smtp = %1; ").arg(smtp.Porta()) + QString::fromUtf8(demo.readAll()));
        f = abrirTransferencia();
        tresLinhas(*f);
        for (int i = 0; i < 2; ++i) Enfileirar(Resposta::Valor(""));
        f4(*f);
        EXPECT_EQ(textos().size(), 2) << textos().join(" | ").toStdString();
        const QString chaveMail =
            q("select lct_chave_nfe from nfelct where lct_fg=1 and lct_base_oper=2 and lct_situacao=1 "
              "and lct_chave_nfe<>'" +
              chave + "'");
        const QStringList mensagens = smtp.Parar();
        ASSERT_EQ(mensagens.size(), 1);
        EXPECT_TRUE(mensagens[0].contains("To: campinas@exemplo.com.br")) << mensagens[0].toStdString();
        EXPECT_TRUE(mensagens[0].contains(chaveMail + "-nfe.xml")) << "the XML attached";
        execSql("update parnfe set nfe_servidor_email='', nfe_porta_email=0 where nfe_fg=1");
        execSql("delete from nfelct where lct_chave_nfe='" + chaveMail + "'");
    }

    // A branch with the document silo: the screen prepares the silo's library with the branch's
    // login when it opens, and the authorised NF-e is left for the silo to send: the DANFE prints,
    // the screen mails nothing.
    parceirosteste::instalarParceiro("QuorSiloDigitalp");
    parceirosteste::configurarSessao(1, "SILODIGITAL", {"USUARIO=silo1", "WSDL_PROD=http://silo.local/ws"});
    struct SemSilo {
        ~SemSilo() { execSql("delete from parkey where key_session='SILODIGITAL'"); }
    } semSilo;
    f = abrirTransferencia();
    const QStringList silo = parceirosteste::logParceiro("QuorSiloDigitalp");
    ASSERT_EQ(silo.size(), 1);
    EXPECT_TRUE(silo[0].startsWith("Create ") && silo[0].endsWith("|silo1||http://silo.local/ws"))
        << silo[0].toStdString();
    tresLinhas(*f);
    for (int i = 0; i < 2; ++i) Enfileirar(Resposta::Valor(""));
    f4(*f);
    ASSERT_EQ(textos().size(), 2) << textos().join(" | ").toStdString();
    EXPECT_EQ(textos()[0], TEmissorNFe::Texto_Desfecho(1, 100, QString(), false));
    EXPECT_EQ(Transcricao()[1].caixa.tipo, Tipo::Visualizacao) << "the DANFE shown, nothing mailed";
    EXPECT_TRUE(f->ProcessamentoConcluido());
    const QString chaveSilo =
        q("select lct_chave_nfe from nfelct where lct_fg=1 and lct_base_oper=2 and lct_situacao=1 "
          "and lct_chave_nfe<>'" +
          chave + "'");
    EXPECT_TRUE(QFile::exists(mrqtest::arquivoPrograma("DANFE/" + chaveSilo + ".pdf")))
        << "the DANFE printed";
    EXPECT_FALSE(Em_Transacao());
}

// A branch configured for NF-e homologation on a normal database (its NF-e not live yet) is offered
// "Homologação NF-e" and runs its test note from the screen: chosen by keys, the branch as its own
// customer, one line, F4 with the amount paid in cash, and the NF-e authorised by the SEFAZ
// stand-in, stored as the branch's homologation note.
TEST_F(TelaProcessar, HomologacaoNFeOferecidaEAutorizada) {
    configurarNFe(false);
    SemNFe papel;
    LimparTranscricao();
    auto f = abrirTela();
    ASSERT_TRUE(f->Pronta());
    EXPECT_EQ(textos(), QStringList{});
    auto* opcao = w<QComboBox>(*f, "BoxOpcao");
    QStringList lista;
    for (int i = 0; i < opcao->count(); ++i) lista << opcao->itemText(i);
    EXPECT_EQ(lista,
              (QStringList{"Transferência de Mercadorias", "Saídas Não Especificadas", "Saídas por Perdas",
                           "Saídas (Sistema de Fidelidade)", "Transferência Imobilizado", "Retorno Cliente",
                           "Saída (Uso e Consumo)", "Homologação NF-e", "Baixa Imobilizado"}));
    const int indice = opcao->findText("Homologação NF-e");
    ASSERT_GT(indice, 0);
    opcao->setFocus();
    opcao->showPopup();
    salvarGaleria(opcao->view()->window(), "mrq415_homologacao_nfe_oferta");
    opcao->hidePopup();
    {
        const QSignalBlocker quieto(opcao);
        opcao->setCurrentIndex(indice - 1);
    }
    QTest::keyClick(opcao, Qt::Key_Down);
    ASSERT_EQ(f->Estado().Operacao(), 9) << textos().join(" | ").toStdString();
    ASSERT_EQ(f->Get_IndexTipoNota(), 2) << "NF-e";
    EXPECT_EQ(Resultado_Modulo().ProcessarHabilitado, 1) << "the branch's certificate is there";
    EXPECT_FALSE(f->ClienteAtual().Matricula.isEmpty()) << "the branch as its own customer";
    vendedor(*f, "2");
    naturezas(*f);
    somar(*f);
    bipar(*f, kAlcool);
    ASSERT_EQ(f->Estado().QtdeItens(), 1) << textos().join(" | ").toStdString();
    salvarGaleria(f.get(), "mrq415_homologacao_nfe");
    LimparTranscricao();
    const QString total = w<QLineEdit>(*f, "ovtLiquido")->text();
    // The amount all in cash, each edit left with Enter; the last one closes the page on the sum.
    mrqtest::conduzirModal<TfDesdobraAux>(
        [&](TfDesdobraAux* d) {
            for (const auto& [nome, valor] : {std::pair<const char*, QString>{"ovtValorDinheiroNFCe", total},
                                              {"ovtValorChequeNFCe", "0"},
                                              {"ovtValorAPrazoNFCe", "0"},
                                              {"ovtValorOutros", "0"}}) {
                auto* edit = d->findChild<QLineEdit*>(nome);
                ASSERT_NE(edit, nullptr) << nome;
                edit->setFocus();
                edit->selectAll();
                QTest::keyClicks(edit, valor);
                QTest::keyClick(edit, Qt::Key_Return);
            }
        },
        [&] {
            for (int i = 0; i < 3; ++i) Enfileirar(Resposta::Valor(""));
            f4(*f);
        });
    EXPECT_TRUE(f->ProcessamentoConcluido()) << textos().join(" | ").toStdString();
    // Then the DANFE is printed and shown and the XML mailed: the branch as a customer has no
    // e-mail, which is told and changes nothing.
    const QList<Registro> caixas = Transcricao();
    ASSERT_EQ(caixas.size(), 3) << textos().join(" | ").toStdString();
    EXPECT_EQ(caixas[0].caixa.texto, TEmissorNFe::Texto_Desfecho(1, 100, QString(), false));
    EXPECT_EQ(caixas[1].caixa.tipo, Tipo::Visualizacao);
    EXPECT_TRUE(caixas[1].caixa.texto.endsWith(".pdf")) << caixas[1].caixa.texto.toStdString();
    EXPECT_EQ(caixas[2].caixa.texto,
              Texto_FalhaEmailXML("NF-e",
                                  "O destinatário da NF-e não possui e-mail em seu cadastro. Favor "
                                  "acessar o cadastro do Cliente e informar o e-mail"));
    const QString tipo = QString::number(TClass_Venda::Get_NumTipo(TOperacaoVenda::HomologacaoNFe));
    EXPECT_EQ(q("select concat_ws('|', count(*), min(lct_situacao), min(length(lct_chave_nfe)), "
                "min(lct_last_status_cod)) from nfelct where lct_fg=1 and lct_base_oper=0 and lct_tipo=" +
                tipo),
              "1|1|44|100")
        << textos().join(" | ").toStdString();
    EXPECT_EQ(q("select count(*) from estlct1v where lct_fg=1 and lct_tipo=" + tipo), "1");
    EXPECT_EQ(Resultado_Modulo().Lancado, 1);
    EXPECT_EQ(f->Estado().Operacao(), 9) << "ready for the next note of the sequence";
    EXPECT_EQ(f->Estado().QtdeItens(), 0) << "a new entry";
    EXPECT_FALSE(Em_Transacao());
}

// Whether the M1 series is of NF-e homologation is read once per entry, not for each line entered
// nor each time the posting asks; a new entry reads the series row again.
TEST_F(TelaProcessar, SerieDeHomologacaoNFeLidaUmaVezPorDigitacao) {
    configurarNFe(false);
    SemNFe papel;
    struct Series {
        ~Series() {
            execSql(
                "update scfseq3 set seq_nf_manuscrita='1', seq_homolog_nfe='0' where "
                "seq_id_processo='FG_001_NFMODUN_S1'; delete from scfseq3 where "
                "seq_id_processo='FG_001_NFMODUN_S2'");
        }
    } restaura;
    execSql(
        "update scfseq3 set seq_nf_manuscrita='0', seq_homolog_nfe='1' where "
        "seq_id_processo='FG_001_NFMODUN_S1'");
    // A hand-written series of the branch's own, so that its typed M1 notes need no print form.
    execSql(
        "insert into scfseq3 (seq_id_processo, seq_val_processo, seq_modelo, seq_situacao, "
        "seq_nf_manuscrita, seq_homolog_nfe, seq_operacoes_fiscais) values "
        "('FG_001_NFMODUN_S2', 1, 1, '0', '1', '0', '0,2')");
    ParametrosHost::Definir(P::NotaModelo1Padrao, "1");
    ParametrosHost::Definir(P::SerieNaChave, "1");
    auto f = abrirTransferencia();
    ASSERT_EQ(f->Get_IndexTipoNota(), 0) << "M1";
    ASSERT_EQ(w<QComboBox>(*f, "BoxSerie")->currentText(), "1");
    int leituras = 0;
    Host_SetGanchoComando([&](const Host_Comando& c) {
        if (c.texto().startsWith(QLatin1String("select * from scfseq3")) &&
            c.texto().contains(QLatin1String("FG_001_NFMODUN_S1")))
            ++leituras;
    });
    naturezas(*f);
    somar(*f);
    bipar(*f, kAlcool);
    bipar(*f, kAlcool);
    bipar(*f, kAlcool);
    EXPECT_TRUE(f->isTipoNota_NFe());
    EXPECT_TRUE(f->isTipoNota_NFe());
    Host_SetGanchoComando({});
    ASSERT_EQ(f->Estado().QtdeItens(), 1) << textos().join(" | ").toStdString();
    EXPECT_EQ(leituras, 1);
    execSql("update scfseq3 set seq_homolog_nfe='0' where seq_id_processo='FG_001_NFMODUN_S1'");
    Enfileirar(Resposta::Valor("S"));
    f->ovbNovoClick(true);
    destinoEVendedor(*f);
    ASSERT_EQ(w<QComboBox>(*f, "BoxSerie")->currentText(), "1");
    EXPECT_FALSE(f->isTipoNota_NFe()) << "the new entry sees the series row as it is now";
}

// An M1 transfer on a model-1 series of NF-e homologation is issued, and so taxed, as an NF-e: a line
// whose product has no NCM is refused when the posting computes the taxes, before any transaction.
TEST_F(TelaProcessar, M1DeSerieDeHomologacaoNFeExigeNCM) {
    configurarNFe(false);
    SemNFe papel;
    struct SerieEProduto {
        ~SerieEProduto() {
            execSql(
                "update scfseq3 set seq_nf_manuscrita='1', seq_homolog_nfe='0' where "
                "seq_id_processo='FG_001_NFMODUN_S1'; delete from scfseq3 where "
                "seq_id_processo='FG_001_NFMODUN_S2'; update estcad set cad_ncm='3307.90.00' where "
                "cad_codigo=1007");
        }
    } restaura;
    execSql(
        "update scfseq3 set seq_nf_manuscrita='0', seq_homolog_nfe='1' where "
        "seq_id_processo='FG_001_NFMODUN_S1'; update estcad set cad_ncm='' where cad_codigo=1007");
    // The branch keeps a hand-written series of its own, so that its typed M1 notes need no print form.
    execSql(
        "insert into scfseq3 (seq_id_processo, seq_val_processo, seq_modelo, seq_situacao, "
        "seq_nf_manuscrita, "
        "seq_homolog_nfe, seq_operacoes_fiscais) values ('FG_001_NFMODUN_S2', 1, 1, '0', '1', '0', '0,2')");
    ParametrosHost::Definir(P::NotaModelo1Padrao, "1");
    ParametrosHost::Definir(P::SerieNaChave, "1");
    auto f = abrirTransferencia();
    ASSERT_EQ(f->Get_IndexTipoNota(), 0) << "M1";
    ASSERT_EQ(w<QComboBox>(*f, "BoxSerie")->currentText(), "1");
    ASSERT_TRUE(f->isTipoNota_NFe()) << "the series is one of NF-e homologation";
    naturezas(*f);
    somar(*f);
    bipar(*f, kAlcool);
    ASSERT_EQ(f->Estado().QtdeItens(), 1) << "the insertion does not ask for the NCM";
    LimparTranscricao();
    const QString notas = q("select count(*) from estlct1t");
    mensagens(1);
    f4(*f);
    ASSERT_EQ(textos().size(), 1) << textos().join(" | ").toStdString();
    EXPECT_TRUE(textos()[0].contains("devido a falta de informação do código NCM"))
        << textos()[0].toStdString();
    EXPECT_FALSE(f->ProcessamentoConcluido());
    EXPECT_EQ(q("select count(*) from estlct1t"), notas);
    EXPECT_FALSE(Em_Transacao());
}

}  // namespace

// A branch in "SC" records the NSU of each note it posts, inside the run: the transfer's row under
// the branch's next number, and the counter moved on. Each statement failed in turn, the NSU
// statements among them, leaves the row and the counter as they were.
TEST_F(TelaProcessar, TransferenciaGravaNSUEFalhaEmSuaVez) {
    execSql("delete from nsuseq");
    execSql("insert into scfseq (seq_fg, seq_nsu) values (1, 40) on duplicate key update seq_nsu=40");
    execSql("insert into nsuseq (nsu_fg, nsu_sequencia, nsu_seq_reinicio) values (1, 40, 1)");
    auto f = abrirTransferencia();
    umaLinhaSC(*f);
    f4(*f);
    EXPECT_EQ(textos(), QStringList{});
    ASSERT_TRUE(f->ProcessamentoConcluido());
    const QString nota = q("select max(lct_nota) from estlct1t where lct_fg=1 and lct_tipo=1");
    EXPECT_EQ(
        q("select concat_ws('|', nsu_sequencia, nsu_seq_reinicio, nsu_base_oper, nsu_tipo_nota, "
          "nsu_cod_forn, nsu_dt_emissao is not null, nsu_hora_emissao<>'') from nsuseq where nsu_num_nota=" +
          nota),
        "41|1|2|1|0|1|1")
        << "40 was taken: the next free number";
    EXPECT_EQ(q("select seq_nsu from scfseq where seq_fg=1"), "42");

    destinoEVendedor(*f);
    umaLinhaSC(*f);
    falharCadaComando(
        *f, "transfer with NSU", [] { mensagens(3); },
        [&] {
            destinoEVendedor(*f);
            umaLinhaSC(*f);
        });
    EXPECT_EQ(q("select count(distinct nsu_sequencia) from nsuseq where nsu_fg=1 and nsu_num_nota>=" + nota),
              q("select count(*) from estlct1t where lct_fg=1 and lct_tipo=1 and lct_nota>=" + nota))
        << "one NSU per posted note, none for the runs rolled back";
}

// Outside "SC" no NSU is taken.
TEST_F(TelaProcessar, ForaDeSCSemNSU) {
    execSql("delete from nsuseq");
    auto f = abrirTransferencia();
    umaLinhaSC(*f);
    ParametrosHost::Definir(P::UFFilialLogada, "SP");
    f4(*f);
    ASSERT_TRUE(f->ProcessamentoConcluido()) << textos().join(" | ").toStdString();
    EXPECT_EQ(q("select count(*) from nsuseq"), "0");
}

// A re-emission hands in complementary-information lines (020): kind 000 is posted on the note,
// other kinds are not; a failure writing them rolls the whole note back, under its caption.
TEST_F(TelaProcessar, ReemissaoGravaInformacoesComplementares) {
    QFile arquivo(QDir(programFolder()).filePath("reemissao_info.txt"));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    arquivo.write(
        "001=2\r\n002=29000\r\n003=2\r\n004=PEDIDO 56\r\n005=5152\r\n"
        "010=000010070000010000008.00\r\n020=000  NOTA REEMITIDA DA 4521  \r\n020=007OUTRO MODULO\r\n");
    arquivo.close();
    LimparTranscricao();
    {
        auto f = abrirTela("--MRQ445", arquivo.fileName());
        EXPECT_EQ(textos(), QStringList{});
        ASSERT_TRUE(f->ProcessamentoConcluido());
    }
    const QString nota = q("select lct_nota from estlct1t where lct_fg=1 and lct_solicitante='PEDIDO 56'");
    ASSERT_FALSE(nota.isEmpty());
    // The note's own rows: a note of another kind may carry the same number.
    const QString tipo = q("select lct_tipo from estlct1t where lct_fg=1 and lct_solicitante='PEDIDO 56'");
    EXPECT_EQ(
        q("select group_concat(concat(trn_operacao, ':', trn_str_info)) from trninf1 where trn_fg=1 and "
          "trn_nota=" +
          nota + " and trn_tipo=" + tipo + " and trn_operacao in (0, 7)"),
        "0:NOTA REEMITIDA DA 4521");

    // The same file again, the information line's statement failing: nothing of the note stays.
    execSql("update estlct1t set lct_solicitante='PEDIDO 56 ANTES' where lct_solicitante='PEDIDO 56'");
    const auto antes = notateste::Retrato();
    bool falhou = false;
    Host_SetGanchoComando([&](const Host_Comando& c) {
        if (c.texto().startsWith("insert into trninf1") && c.valores().contains("NOTA REEMITIDA DA 4521")) {
            Host_FalharComando(1);  // this very statement
            falhou = true;
        }
    });
    LimparTranscricao();
    // The reported failure, the step's box, the loader's stop and its closing notice.
    mensagens(4);
    {
        auto f = abrirTela("--MRQ445", arquivo.fileName());
        Host_SetGanchoComando({});
        ASSERT_TRUE(falhou);
        EXPECT_FALSE(f->ProcessamentoConcluido());
        EXPECT_FALSE(Em_Transacao());
    }
    EXPECT_TRUE(textos().contains("--ERRO DEFAULT")) << textos().join(" | ").toStdString();
    const auto depois = notateste::Retrato();
    for (auto it = antes.begin(); it != antes.end(); ++it)
        EXPECT_EQ(depois.value(it.key()), it.value()) << it.key().toStdString();
}

// A losses note of a branch in "SC" records its NSU on the entry side, with the branch as supplier.
TEST_F(TelaProcessar, PerdasEmSCGravaNSUDoLadoDaEntrada) {
    execSql("delete from nsuseq");
    auto f = abrirPerdas();
    duasLinhas(*f);
    ParametrosHost::Definir(P::UFFilialLogada, "SC");
    confirmar();
    f4(*f);
    ASSERT_TRUE(f->ProcessamentoConcluido()) << textos().join(" | ").toStdString();
    const QString nota = q("select max(lct_nota) from estlct1c where lct_fg=1 and lct_tipo=" + kTipoPerdasM1);
    EXPECT_EQ(
        q("select concat_ws('|', nsu_fg, nsu_base_oper, nsu_tipo_nota, nsu_num_nota, nsu_cod_forn) from "
          "nsuseq"),
        "1|1|" + kTipoPerdasM1 + "|" + nota + "|1");
}

// An outgoing note ("Saídas Não Especificadas") that refers to another note: the question, the
// referenced-note page, and the link written with the note, inside the run; the page cancelled
// stops the run silently; each statement failed in turn leaves no link behind.
TEST_F(TelaProcessar, SaidaComDocumentoReferenciadoGravaOVinculo) {
    execSql("delete from vinclct");
    execSql("delete from parmodnf where mod_id=90");
    execSql(
        "insert into parmodnf (mod_id, mod_tipo_documento, mod_descricao, mod_modelo_livro) values "
        "(90, 1, 'Nota Fiscal', '1')");
    // A text of the branch's outgoing notes in its own state (CFOP kind 15) that names the document.
    execSql(
        "insert into parinfcomplnf (inf_codigo, inf_info_complementar, inf_tipo_info, "
        "inf_tipo_preenchimento, "
        "inf_situacao) values (90, 'Ref. NF @@DOCREF serie @@SERIEREF de @@DTEMISSAOREF', 0, 0, 1)");
    execSql(
        "insert into parinfcomplnf1 (inf_fg, inf_codigo, inf_operacoes, inf_cfops) values (1, 90, '15', '')");
    auto f = abrirTela();
    escolher(*f, w<QComboBox>(*f, "BoxOpcao")->findText("Saídas Não Especificadas"));
    const auto digitar = [&] {
        auto* matricula = w<QLineEdit>(*f, "ovtMatricula");
        matricula->setFocus();
        matricula->clear();
        QTest::keyClicks(matricula, "19000");
        QTest::keyClick(matricula, Qt::Key_Return);
        vendedor(*f, "2");
        naturezas(*f);
        somar(*f);
        bipar(*f, kAlcool);
        ASSERT_EQ(f->Estado().QtdeItens(), 1) << textos().join(" | ").toStdString();
        LimparTranscricao();
    };
    digitar();
    const QString antes = q("select ifnull(max(lct_nota), 0) from estlct1t where lct_fg=1 and lct_tipo=7");
    // The page cancelled: nothing is posted and nothing is said.
    Enfileirar(Resposta::Valor("S"));
    mrqtest::conduzirModal<TfDesdobraAux>(
        [](TfDesdobraAux* d) {
            QTest::keyClick(d->findChild<QLineEdit*>("ovtNota"), Qt::Key_Escape);
            QCoreApplication::processEvents();
        },
        [&] { f4(*f); });
    EXPECT_EQ(textos(),
              QStringList{"A emissão do documento fiscal subsequente está relacionado a outra nota fiscal?"});
    EXPECT_FALSE(f->ProcessamentoConcluido());
    EXPECT_EQ(q("select ifnull(max(lct_nota), 0) from estlct1t where lct_fg=1 and lct_tipo=7"), antes);

    LimparTranscricao();
    Enfileirar(Resposta::Valor("S"));
    confirmar();
    EXPECT_EQ(conduzirReferenciadas([&] { f4(*f); }), 1);
    ASSERT_TRUE(f->ProcessamentoConcluido()) << textos().join(" | ").toStdString();
    const QString nota = q("select max(lct_nota) from estlct1t where lct_fg=1 and lct_tipo=7");
    EXPECT_EQ(
        q("select concat_ws('|', lct_fg, lct_nota, lct_tipo, lct_cod_forn, lct_base_oper, lct_tipo_vinculo, "
          "lct_seq_vinc, lct_vinc_fg, lct_vinc_nota, lct_vinc_tipo, lct_vinc_cod_forn, lct_vinc_serie, "
          "lct_vinc_base_oper, lct_vinc_dt_emissao, lct_vinc_id_modelo) from vinclct"),
        "1|" + nota + "|7|1|2|3|0|1|8123|0|100|2|1|2026-11-30|90");
    EXPECT_EQ(f->VinculosDigitados().Origem.VincNota, 0) << "the new entry starts without the document";
    EXPECT_EQ(q("select inf_info_complementar from parinfcomplnf2 where inf_fg=1 and inf_base_oper=2 and "
                "inf_codigo=90 and inf_nota=" +
                nota),
              "Ref. NF 8123 serie 2 de 30/11/2026");

    digitar();
    conduzirReferenciadas([&] {
        falharCadaComando(
            *f, "outgoing note with a link",
            [] {
                Enfileirar(Resposta::Valor("S"));
                Enfileirar(Resposta::Valor("S"));
                mensagens(4);
            },
            digitar);
    });
    EXPECT_EQ(q("select count(*) from vinclct"),
              q("select count(*) from estlct1t where lct_fg=1 and lct_tipo=7 "
                "and lct_nota>=" +
                nota));
    execSql("delete from parinfcomplnf1 where inf_codigo=90");
    execSql("delete from parinfcomplnf where inf_codigo=90");
}
