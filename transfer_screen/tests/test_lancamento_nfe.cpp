// A transfer posted as NF-e through the posting controller, without a window, on the demo chain,
// with the NF-e engine and the SEFAZ stand-in on loopback over mutual TLS: the note is committed with
// its NF-e record before anything is sent, SEFAZ's answer becomes the stored situation and the
// outcome the user reads, the authorised XML is exported with its protocol, and the destination's
// pre-entry carries the access key. Each answer of SEFAZ (authorised, late, kept in processing,
// denied, duplicate, rejected, no answer in time) ends as the note deserves: never two authorised
// NF-e for one note, never an authorised NF-e without its record.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QThread>
#include <chrono>
#include <csignal>
#include <thread>

#include "controls/ui/uWaitSefaz.h"
#include "documents/tests/NotaTransferenciaTeste.h"
#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "documents/uClass_Venda.h"
#include "fiscal/UtilNFe.h"
#include "fiscal/tests/ProgramaNFeTeste.h"
#include "fiscal/uClass_NFe.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "framework/TransacaoHost.h"
#include "masterdata/uClass_Filial.h"
#include "masterdata/uClass_Modalidade.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "platform/services/central/ServidorCentralSeq.h"
#include "products/uClass_Lote.h"
#include "products/uClass_Produto.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/EmissorNFe.h"
#include "transfer_screen/EstadoLancamento.h"
#include "transfer_screen/LancamentoNota.h"
#include "transfer_screen/PagamentoHomologacao.h"
#include "transfer_screen/ResultadoModulo.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/VerificacoesNFe.h"
#include "transfer_screen/tests/EntradaDemoTeste.h"
#include "transfer_screen/tests/ItemTributacaoTeste.h"
#include "transfer_screen/tests/TelaTeste.h"

namespace {

using P = ParametroHost;
using namespace PoliticaCaixas;

class LancamentoNFeTeste : public ::testing::Test, protected mrqtest::ObjetosLancamento {
protected:
    static void SetUpTestSuite() {
        mrqtest::carregarDemoComSaldos(
            {"03_masterdata.sql", "03_masterdata_cadastros.sql", "04_products.sql",
             "07_transfer_screen_partes.sql", "07_transfer_screen_tributacao.sql",
             "07_transfer_screen_destino.sql", "07_transfer_screen_processar.sql", "10_customers.sql",
             "11_payments.sql", "08_fiscal_modelos.sql", "08_fiscal_nfe.sql"},
            "nfe");
        // The model the demo's NF-e series names (its id is the model's number).
        mrqtest::execSql(
            "insert ignore into parmodnf (mod_id, mod_tipo_documento, mod_descricao, mod_modelo_livro, "
            "mod_especie_livro, "
            "mod_modelo_sintegra, mod_modelo_sped) values (55, 1, 'NF-e 55', '55', 'NFE', '55', '55')");
        // The type change of the destination's pre-entry goes to the replicas as well.
        mrqtest::execSql(
            "create database if not exists replic; create table if not exists replic.querygerada (qry_id int "
            "not null default 0, qry_fg varchar(10), qry_query text, qry_data datetime, qry_situacao int, "
            "qry_status char(1)) engine=InnoDB");
        central_ = std::make_unique<mrqservices::ServidorCentralSeq>();
        ASSERT_GT(central_->iniciar(), 0);
        sefaz_ = programanfe::Preparar("senha-a1").sefaz.get();
    }
    static void TearDownTestSuite() {
        central_.reset();
        sefaz_ = nullptr;
        programanfe::Encerrar();
    }
    void SetUp() override {
        mrqtest::prepararTela({{P::SerieTresCaracteres, "0"}, {P::IntegracaoKV7, "0"}});
        ParametrosHost::Definir(P::EnderecoServidorCentral,
                                QStringLiteral("http://127.0.0.1:%1/seq/").arg(central_->porta()));
        LimparRoteiro();
        LimparTranscricao();
        // The stand-in needs no pause after each request to the central server.
        venda.Set_PausaCentral(0);
        mrqtest::restaurarSaldos("nfe");
        Resultado_Modulo() = TResultadoModulo();
        QFile::remove(Host_ArquivoLog());
        sefaz_->cenario(mrqservices::CenarioSefaz{});
    }
    void TearDown() override { LimparRoteiro(); }

    // A typed transfer from branch 1 to branch 2: a sun cream, and two units of a medicine from
    // two lots.
    void preparar() {
        estado.Free_CreatePtr();
        mrqtest::novaEntradaLancamento(estado);
        lancamento.reset();
        mrqtest::entradaDemo(*this, 0, "Transferência de Mercadorias", QDateTime::currentDateTime(), 2);
        TEntradaVenda& e = dados.Entrada;
        e.FilialDestino = 2;
        e.Serie = "1";  // the branch's NF-e series
        e.Empresa = "9000";
        e.Cliente = "2";
        estado.DocumentoFiscal = TTipoDocumentoFiscal::NFe;
        estado.Cliente.UF = "SP";
        estado.Cliente.Inscricao = "110042490115";
        mrqtest::adicionarLinha(estado.Itens(), tela, caixa, "1004", 1, "35.00");
        QString lotes;
        TClass_Lote::Add_LoteToString(lotes, "DP2401A", QDate(2024, 6, 1), QDate(2027, 6, 30), 1,
                                      "1012345670011", true);
        TClass_Lote::Add_LoteToString(lotes, "DP2402B", QDate(2024, 9, 1), QDate(2027, 9, 30), 1,
                                      "1012345670011", false);
        mrqtest::adicionarLinha(estado.Itens(), tela, caixa, "1001", 2, "3.10", lotes);
        e.CFOPCaixa = caixa.itens.value(0).left(4).toInt();
        e.ValorNota = e.Bruto = estado.Itens().Bruto();
    }
    // Branch 1 hands its transfers over to branch 2: the split library and the receiving module
    // answer "split" and "posted".
    void automatica() {
        dados.Automatica = true;
        dados.DestinoEscolhido = true;
        TEntradaAutomatica& a = dados.EntradaAutomatica;
        a.Parametros = dados.Parametros;
        a.TipoNota = 2;
        a.Destino = 2;
        a.Serie = "1";
        a.Usuario = "DEMO";
        a.DataHora = estado.DataHoraLancamento;
        dados.Troca.Vendedor = 2;
        dados.Troca.Cliente = 2;
        mrqtest::instalarTransferenciaAutomatica();
    }
    TLancamentoNota& controlador() {
        if (lancamento) return *lancamento;
        lancamento = std::make_unique<TLancamentoNota>(transferencia, produto, venda, compra, tela, modo);
        // The real wait window, photographed once per command.
        lancamento->Tela.EsperaSefaz = [this](bool mostrar, const QString& comando) {
            if (!mostrar) return Fecha_WaitSefaz(true);
            Mostra_WaitSefaz(comando, "Aguarde... Comunicando com a SEFAZ...", false);
            if (!esperas.contains(comando))
                salvar(WaitSefaz_Form(), "nfe_espera_" + QString::number(esperas.size() + 1));
            esperas << comando;
        };
        lancamento->CriarDriverNFe = [](int filial) {
            TReg_PARNFE r = programanfe::Configuracao();
            // Below the 4 s the "no answer" cases make SEFAZ wait, with room for a slow answer on a busy
            // machine.
            r.Timeout = 3000;
            return std::make_unique<TClass_NFe>(2, QString::number(filial), false, false, true, QString(),
                                                false, std::make_unique<programanfe::ConfigFilial>(r));
        };
        return *lancamento;
    }

    static void salvar(QWidget* w, const QString& nome) {
        const QString pasta = qEnvironmentVariable("MRQ415_BUILD_DIR") + "/gallery";
        QDir().mkpath(pasta);
        EXPECT_TRUE(w->grab().save(pasta + "/" + nome + ".png")) << nome.toStdString();
    }
    // The next box shown for real, photographed and closed with Enter.
    static void fotografarProxima(const QString& nome) {
        Enfileirar(Resposta::Conduzir([nome](QWidget* w) {
            ASSERT_NE(w, nullptr);
            salvar(w, nome);
            QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Return);
        }));
    }
    static QString q(const QString& sql) { return mrqtest::queryValue(sql); }
    static QStringList textos() {
        QStringList t;
        for (const Registro& r : Transcricao()) t << r.caixa.texto;
        return t;
    }
    static QString nota() { return q("select max(lct_nota) from estlct1t where lct_fg=1"); }
    // The stored NF-e record of the last note, its XML inflated.
    static TReg_NFELCT registro() {
        TReg_NFELCT chave;
        Limpa_Registro_NFELCT(chave);
        chave.lct_fg = 1;
        chave.lct_nota = nota().toInt();
        chave.lct_tipo = q("select lct_tipo from nfelct where lct_fg=1 and lct_nota=" + nota()).toInt();
        chave.lct_serie = "1";
        chave.lct_base_oper = 2;
        return programanfe::LerRegistro(chave);
    }

    TModoInvocacao modo;  // the invocation mode of the controller
    QStringList esperas;
    static inline std::unique_ptr<mrqservices::ServidorCentralSeq> central_;
    static inline mrqservices::ServidorSefaz* sefaz_ = nullptr;
};

// The whole road of an automatic transfer as NF-e: the note and its pre-entry committed, the NF-e
// authorised by SEFAZ over HTTPS with its protocol, the record with situation 1 and the authorised
// XML, the XML exported under its key, the pre-entry of branch 2 carrying the key and turned into an
// ordinary pre-entry by transfer, the user told,
// the result record naming the note.
TEST_F(LancamentoNFeTeste, TransferenciaAutorizadaDeOndeAOnde) {
    preparar();
    automatica();
    Enfileirar(Resposta::Valor(QString()));
    const int antes = q("select count(*) from estlct1t where lct_fg=1").toInt();
    ASSERT_EQ(controlador().Lancar(estado), TResultadoLancamento::Lancado)
        << controlador().Falha().Status.toStdString();
    EXPECT_EQ(q("select count(*) from estlct1t where lct_fg=1").toInt(), antes + 1);
    const TReg_NFELCT r = registro();
    EXPECT_EQ(r.lct_situacao, 1);
    EXPECT_EQ(r.lct_chave_nfe.size(), 44);
    EXPECT_TRUE(r.lct_chave_nfe.contains(programanfe::kCnpjEmitente));
    EXPECT_EQ(r.lct_last_status_cod, 100);
    EXPECT_TRUE(r.lct_xml.contains("<nfeProc")) << "the stored XML is the authorised one";
    EXPECT_TRUE(r.lct_xml.contains("<nProt>"));
    EXPECT_TRUE(r.lct_xml.contains("<nLote>DP2402B</nLote>"));
    const QString exportado = Cria_PastaXML_NFe() + r.lct_chave_nfe + "-NFe.xml";
    QFile xml(exportado);
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly)) << exportado.toStdString();
    EXPECT_TRUE(xml.readAll().contains("<nProt>"));
    EXPECT_EQ(controlador().EmissorNFe()->Desfecho().ArquivoXML, exportado);
    const auto autorizadas = sefaz_->autorizadas("homologacao");
    EXPECT_EQ(autorizadas.count(r.lct_chave_nfe.toStdString()), 1u);
    // The pre-entry carries the key and, the NF-e authorised, is an ordinary pre-entry by transfer
    // that the receiving module posts.
    EXPECT_EQ(q("select lct_tipo from estlct1c where lct_fg=2 and lct_nota=" + nota()),
              QString::number(TTiposNotaCompra::Get_NumTipo(TOperacaoCompra::PreCompraPorTransf)));
    EXPECT_EQ(q("select lct_chave_nfe from estlct4c where lct_fg=2 and lct_nota=" + nota()), r.lct_chave_nfe);
    EXPECT_EQ(textos(), QStringList{TEmissorNFe::Texto_Desfecho(1, 100, QString(), false)});
    EXPECT_TRUE(central_->nfeUsadas(1, "1").contains(nota().toInt())) << "the number confirmed centrally";
    EXPECT_EQ(esperas, (QStringList{"Gerando arquivo XML", "Transmitindo a NF-e à SEFAZ"}));
    EXPECT_EQ(Resultado_Modulo().Lancado, 1);
    // The note's key text: branch, type, number, then its series.
    EXPECT_EQ(
        Resultado_Modulo().DocumentoLancado,
        "0001" +
            q("select lct_tipo from estlct1t where lct_fg=1 and lct_nota=" + nota()).rightJustified(2, '0') +
            nota().rightJustified(8, '0') + "1  ");
    EXPECT_FALSE(Em_Transacao());
}

// A cash-diary entry that asked for a trace gets one once the note and its NF-e are committed,
// before SEFAZ hears of the note, and one at the run's end, both after a commit.
TEST_F(LancamentoNFeTeste, RastroDoCaixaAntesDaTransmissao) {
    preparar();
    TServicosLancamento& servicos = Servicos_Lancamento();
    const auto lancar = servicos.LancarCaixaDiario;
    const auto rastrear = servicos.RastroCaixaDiario;
    servicos.LancarCaixaDiario = [](const TNotaLancada&, bool& rastro) {
        rastro = true;
        return QString();
    };
    const auto enviadas = [] {
        int n = 0;
        for (const auto& r : sefaz_->requisicoes()) n += r.servico == "NFeAutorizacao4";
        return n;
    };
    const int antes = enviadas();
    QStringList rastros;  // operation, level, notes SEFAZ had received of this run
    servicos.RastroCaixaDiario = [&](int operacao, int nivel) {
        rastros << QStringLiteral("%1|%2|%3").arg(operacao).arg(nivel).arg(enviadas() - antes);
    };
    Enfileirar(Resposta::Valor(QString()));
    const TResultadoLancamento resultado = controlador().Lancar(estado);
    servicos.LancarCaixaDiario = lancar;
    servicos.RastroCaixaDiario = rastrear;
    ASSERT_EQ(resultado, TResultadoLancamento::Lancado) << controlador().Falha().Status.toStdString();
    EXPECT_EQ(registro().lct_situacao, 1);
    EXPECT_EQ(rastros, (QStringList{"0|4|0", "0|4|1"}));
}

// The change of the destination's pre-entry type breaks (the database refuses it) after SEFAZ
// authorised the automatic transfer's NF-e: SEFAZ's answer, stored before that change, stays
// committed with the note (situation 1, protocol, authorised XML), and the user is told the note
// is in the system.
TEST_F(LancamentoNFeTeste, AutorizacaoGuardadaQuandoOTipoDaPreEntradaFalha) {
    preparar();
    automatica();
    mrqtest::execSql("drop trigger if exists recusa_tipo_requisicao");
    mrqtest::execSql(
        "create trigger recusa_tipo_requisicao before update on cpatrfreq for each row begin if "
        "new.cpa_tipo <> old.cpa_tipo then signal sqlstate '45000' set message_text = 'tipo recusado'; "
        "end if; end");
    const TResultadoLancamento resultado = controlador().Lancar(estado);
    mrqtest::execSql("drop trigger recusa_tipo_requisicao");
    ASSERT_EQ(resultado, TResultadoLancamento::LancadoEmParte) << controlador().Falha().Status.toStdString();
    ASSERT_TRUE(controlador().Falha().Excecao);
    const TReg_NFELCT r = registro();
    EXPECT_EQ(r.lct_situacao, 1) << "SEFAZ's authorisation is not rolled back";
    EXPECT_EQ(r.lct_last_status_cod, 100);
    EXPECT_TRUE(r.lct_xml.contains("<nProt>"));
    EXPECT_EQ(sefaz_->autorizadas("homologacao").count(r.lct_chave_nfe.toStdString()), 1u);
    EXPECT_EQ(
        controlador().Falha().MensagemParte,
        "Atenção!\r\rA NF-e da nota " + nota() +
            " foi autorizada pela SEFAZ e a autorização está gravada no sistema, porém o processamento não "
            "foi concluído: falhou o ajuste da pré-entrada na filial destino. O restante foi desfeito e o "
            "DANFE não foi impresso.\r\rNão lance esta nota novamente: verifique-a via MRQ446-Gerenciador "
            "de NF-e.");
    EXPECT_EQ(textos(), QStringList{}) << "no box offering the DANFE";
    EXPECT_EQ(Resultado_Modulo().Lancado, 1);
    EXPECT_FALSE(Em_Transacao());
}

// The engine's XML file cannot be read back once SEFAZ authorised the note: the record keeps the
// XML stored before the send instead of losing it.
TEST_F(LancamentoNFeTeste, XMLGuardadoQuandoOArquivoNaoPodeSerRelido) {
    preparar();
    int removidos = 0;
    controlador().Tela.MarcoNFe = [&](const QString& marco) {
        if (marco != "Resposta") return;
        const QString chave = controlador().EmissorNFe()->Registro().lct_chave_nfe;
        QDirIterator it(mrqtest::programFolder(), {"*" + chave + "*.xml"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) removidos += QFile::remove(it.next()) ? 1 : 0;
    };
    Enfileirar(Resposta::Valor(QString()));
    ASSERT_EQ(controlador().Lancar(estado), TResultadoLancamento::Lancado)
        << controlador().Falha().Status.toStdString();
    ASSERT_GT(removidos, 0);
    const TReg_NFELCT r = registro();
    EXPECT_EQ(r.lct_situacao, 1);
    EXPECT_TRUE(r.lct_xml.contains("<Signature")) << "the signed XML stays stored";
}

// A note flagged as a return goes as a return only over return CFOPs and naming what it returns. A
// transfer under transfer CFOPs goes as a plain transfer, authorised, and its record says so
// (purpose 1, as its XML); one under return CFOPs refers to nothing and is not posted.
TEST_F(LancamentoNFeTeste, DevolucaoSemDocumentoReferenciado) {
    struct Caso {
        const char* nome;
        bool cfopDevolucao;  // the chain's CFOP table makes the note's CFOPs return CFOPs
    };
    for (const Caso& c : {Caso{"transfer CFOPs", false}, Caso{"return CFOPs", true}}) {
        SCOPED_TRACE(c.nome);
        preparar();
        estado.DevolucaoCFOP = true;
        const QString notas = nota();
        mrqtest::execSql(
            QString("insert into parcfop (cfop_id, cfop_devolucao) values (5152, '%1'), (5409, '%1') on "
                    "duplicate key update cfop_devolucao = values(cfop_devolucao)")
                .arg(c.cfopDevolucao ? 1 : 0));
        Enfileirar(Resposta::Valor(QString()));
        const TResultadoLancamento resultado = controlador().Lancar(estado);
        mrqtest::execSql("update parcfop set cfop_devolucao = '0' where cfop_id in (5152, 5409)");
        LimparRoteiro();
        EXPECT_FALSE(Em_Transacao());
        if (c.cfopDevolucao) {
            EXPECT_EQ(resultado, TResultadoLancamento::Falhou);
            EXPECT_TRUE(controlador().Falha().Status.contains(
                "Impossível continuar, a NF-e de devolução não referencia o documento devolvido"))
                << controlador().Falha().Status.toStdString();
            EXPECT_EQ(nota(), notas) << "nothing posted";
            continue;
        }
        ASSERT_EQ(resultado, TResultadoLancamento::Lancado) << controlador().Falha().Status.toStdString();
        const TReg_NFELCT r = registro();
        EXPECT_EQ(r.lct_finalidade_nfe, 1);
        EXPECT_TRUE(r.lct_xml.contains("<finNFe>1</finNFe>")) << r.lct_xml.toStdString();
        EXPECT_FALSE(r.lct_xml.contains("<NFref>"));
        EXPECT_EQ(r.lct_situacao, 1);
    }
}

// Every answer of SEFAZ on a plain transfer: the note stays committed with its NF-e record, the
// situation follows the answer (150 is an authorisation; a duplicate or a time-out is not a
// rejection but waits for the NF-e manager), the user reads the outcome, and only an authorised
// NF-e is in SEFAZ's registry, once. A pending or rejected NF-e is then sent again and authorised.
TEST_F(LancamentoNFeTeste, CadaRespostaDaSefaz) {
    struct Caso {
        const char* nome;
        mrqservices::CenarioSefaz cenario;
        int situacao;
        int codigo;
        bool autorizada;
        int lancado;  // the result record's posted flag
    };
    const auto cenario = [](int cStat, int atrasoMs = 0) {
        mrqservices::CenarioSefaz c;
        c.cStat = cStat;
        c.atrasoMs = atrasoMs;
        return c;
    };
    const Caso casos[] = {
        {"authorised", cenario(100), 1, 100, true, 1},
        {"authorised late", cenario(150), 1, 150, true, 1},
        {"kept in processing", cenario(105), 0, 105, false, 1},
        {"denied", cenario(110), 2, 110, false, 0},
        {"duplicate", cenario(204), 0, 204, false, 1},
        {"same number, another key", cenario(539), 0, 539, false, 1},
        {"rejected", cenario(225), 3, 225, false, 1},
        {"no answer in time", cenario(100, 4000), 0, 0, false, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        preparar();
        LimparTranscricao();
        Resultado_Modulo() = TResultadoModulo();
        sefaz_->cenario(c.cenario);
        fotografarProxima(QString("nfe_desfecho_%1").arg(c.codigo));
        ASSERT_EQ(controlador().Lancar(estado), TResultadoLancamento::Lancado)
            << controlador().Falha().Status.toStdString();
        const std::size_t pedidos = sefaz_->requisicoes().size();
        const TReg_NFELCT r = registro();
        EXPECT_EQ(r.lct_situacao, c.situacao);
        EXPECT_EQ(r.lct_last_status_cod, c.codigo);
        EXPECT_EQ(r.lct_chave_nfe.size(), 44) << "the key is stored before the note leaves";
        EXPECT_FALSE(r.lct_xml.isEmpty());
        EXPECT_EQ(sefaz_->autorizadas("homologacao").count(r.lct_chave_nfe.toStdString()),
                  c.autorizada ? 1u : 0u);
        const TDesfechoNFe& d = controlador().EmissorNFe()->Desfecho();
        EXPECT_EQ(textos(),
                  QStringList{TEmissorNFe::Texto_Desfecho(c.situacao, c.codigo, d.Mensagem, false)});
        EXPECT_EQ(Resultado_Modulo().Lancado, c.lancado);
        EXPECT_FALSE(Em_Transacao());

        // Sent again as the NF-e manager does, SEFAZ now authorising: what was pending or rejected
        // is authorised once under its key; an authorised or denied NF-e is not sent again.
        // Unanswered in time, the send is still being handled by SEFAZ: it is let finish first.
        for (int i = 0; c.codigo == 0 && i < 100 && sefaz_->requisicoes().size() <= pedidos; ++i)
            QThread::msleep(50);
        sefaz_->cenario(mrqservices::CenarioSefaz{});
        TEmissorNFe emissor;
        TContextoNFe contexto;
        contexto.Filial = 1;
        emissor.Set_Contexto(contexto);
        emissor.CriarDriver = controlador().CriarDriverNFe;
        const QString reenvio = emissor.Retransmitir(r);
        if (c.situacao == 1 || c.situacao == 2) {
            EXPECT_EQ(reenvio,
                      QString("A NF-e não está pendente de transmissão (situação %1)").arg(c.situacao));
            EXPECT_EQ(registro().lct_situacao, c.situacao);
        } else {
            EXPECT_EQ(reenvio, "");
            EXPECT_EQ(registro().lct_situacao, 1);
            EXPECT_EQ(emissor.Desfecho().Situacao, 1);
        }
        EXPECT_EQ(sefaz_->autorizadas("homologacao").count(r.lct_chave_nfe.toStdString()),
                  c.situacao == 2 ? 0u : 1u);
    }
}

// A valid A1 of another company: the note is refused before the commit, as a missing, expired or
// wrong-password certificate is. Nothing of it stays (no note, no NF-e record, the number free),
// SEFAZ hears of nothing, and the user reads why, the two CNPJs named.
TEST_F(LancamentoNFeTeste, CertificadoDeOutraEmpresaRecusadoAntesDoCommit) {
    const programanfe::Programa& p = programanfe::Atual();
    const sefazteste::Par a1 =
        sefazteste::Emitir("OUTRA REDE DE FARMACIAS LTDA:99888777000166", -2, 365, &p.ac);
    const QString arquivo = programanfe::NoPrograma("Certificado/outra_empresa.pfx");
    sefazteste::GravarPkcs12(a1, arquivo.toStdString(), "1234");
    preparar();
    controlador().CriarDriverNFe = [&](int filial) {
        TReg_PARNFE r = programanfe::Configuracao();
        r.Certificado.NumeroSerie = QString::fromStdString(sefazteste::Serie(a1));
        r.Certificado.NomeArquivo = "outra_empresa.pfx";
        r.Certificado.Caminho = arquivo;
        r.Certificado.Senha = "1234";
        return std::make_unique<TClass_NFe>(2, QString::number(filial), false, false, true, QString(), false,
                                            std::make_unique<programanfe::ConfigFilial>(r));
    };
    const QString notas = q("select count(*) from estlct1t where lct_fg=1");
    const QString registros = q("select count(*) from nfelct");
    const std::size_t pedidos = sefaz_->requisicoes().size();
    Enfileirar(Resposta::Valor(QString()));
    EXPECT_EQ(controlador().Lancar(estado), TResultadoLancamento::Falhou);
    EXPECT_EQ(
        controlador().Falha().Status,
        "Houve erro na geração do arquivo XML contendo os dados da NF-e. Retorno recebido:\r\r"
        "Houve erro ao assinar o XML da NF-e: O certificado digital pertence ao CNPJ 99888777000166, de "
        "outra empresa que não a do emitente "
        "(CNPJ " +
            QString(programanfe::kCnpjEmitente) +
            "): a raiz do CNPJ (8 primeiros dígitos) difere. Configure o certificado digital da empresa "
            "emitente.\r\rProcesso abortado");
    EXPECT_EQ(q("select count(*) from estlct1t where lct_fg=1"), notas) << "the note was rolled back";
    EXPECT_EQ(q("select count(*) from nfelct"), registros) << "no NF-e record stays";
    EXPECT_EQ(sefaz_->requisicoes().size(), pedidos) << "SEFAZ heard of nothing";
    EXPECT_EQ(Resultado_Modulo().Lancado, 0);
    EXPECT_FALSE(Em_Transacao());
}

// SEFAZ holds an authorisation under the note's key for other content (the answer to the first
// send was lost and the note changed since): the retransmission meets the duplicate, and the
// authorisation under the key is another document's. The record says this note is not authorised
// (rejected with SEFAZ's 204 and why) and keeps the document it sent, without the other's
// protocol; nothing is exported; the user is told another document holds the key.
TEST_F(LancamentoNFeTeste, DuplicidadeDeOutroDocumentoNaoAutorizaANota) {
    preparar();
    Enfileirar(Resposta::Valor(QString()));
    ASSERT_EQ(controlador().Lancar(estado), TResultadoLancamento::Lancado)
        << controlador().Falha().Status.toStdString();
    const TReg_NFELCT primeira = registro();
    ASSERT_EQ(primeira.lct_situacao, 1);
    const QString protocolo =
        QRegularExpression("<nProt>(\\d{15})</nProt>").match(primeira.lct_xml).captured(1);
    ASSERT_EQ(protocolo.size(), 15);
    const QString exportado = Cria_PastaXML_NFe() + primeira.lct_chave_nfe + "-NFe.xml";
    mrqtest::execSql("update nfelct set lct_situacao = 0 where lct_fg = 1 and lct_nota = " + nota());
    mrqtest::execSql(
        "update estlct1t set lct_solicitante = 'GERENTE LOJA 2' where lct_fg = 1 and lct_nota = " + nota());

    TEmissorNFe emissor;
    TContextoNFe contexto;
    contexto.Filial = 1;
    emissor.Set_Contexto(contexto);
    emissor.CriarDriver = controlador().CriarDriverNFe;
    EXPECT_EQ(emissor.Retransmitir(primeira), "");
    const TReg_NFELCT r = registro();
    const QString mensagem =
        "Rejeição: Duplicidade de NF-e. A SEFAZ já autorizou outro documento com esta chave de acesso "
        "(protocolo " +
        protocolo + "), de conteúdo diferente desta NF-e, que NÃO está autorizada";
    EXPECT_EQ(r.lct_chave_nfe, primeira.lct_chave_nfe);
    EXPECT_EQ(r.lct_situacao, 3);
    EXPECT_EQ(r.lct_last_status_cod, 204);
    EXPECT_EQ(r.lct_last_status, mensagem);
    EXPECT_TRUE(r.lct_xml.contains("Solicitante: GERENTE LOJA 2")) << "the document this note sent";
    EXPECT_FALSE(r.lct_xml.contains("<protNFe"));
    EXPECT_FALSE(r.lct_xml.contains(protocolo));
    const TDesfechoNFe& d = emissor.Desfecho();
    EXPECT_EQ(d.Situacao, 3);
    EXPECT_EQ(d.CodigoMensagem, 204);
    EXPECT_EQ(d.Protocolo, "");
    EXPECT_EQ(d.ArquivoXML, "");
    EXPECT_EQ(d.Texto, TEmissorNFe::Texto_DuplicidadeOutroDocumento(protocolo, mensagem, false));
    EXPECT_TRUE(
        d.Texto.contains("OUTRO DOCUMENTO com a mesma chave de acesso (protocolo " + protocolo + ")"));
    EXPECT_TRUE(d.Texto.contains("NÃO ESTÁ AUTORIZADA"));
    // The authorised document under the key stays the first one, as exported then.
    EXPECT_EQ(sefaz_->autorizadas("homologacao").count(r.lct_chave_nfe.toStdString()), 1u);
    QFile xml(exportado);
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    const QByteArray conteudo = xml.readAll();
    EXPECT_TRUE(conteudo.contains(protocolo.toUtf8()));
    EXPECT_FALSE(conteudo.contains("GERENTE LOJA 2"));
}

// A run that breaks after the note and its NF-e record were committed, before SEFAZ heard of it:
// the note and the record (key and XML, not yet answered) stay for the NF-e manager, SEFAZ holds no
// authorisation, the user is sent to the NF-e manager and the failure is audited.
TEST_F(LancamentoNFeTeste, FalhaDepoisDoCommitDeixaANFePendente) {
    preparar();
    controlador().Tela.EsperaSefaz = [](bool mostrar, const QString& comando) {
        if (mostrar && comando.startsWith("Transmitindo")) throw Exception("conexão perdida");
    };
    ASSERT_EQ(controlador().Lancar(estado), TResultadoLancamento::LancadoEmParte);
    EXPECT_EQ(controlador().Falha().MensagemParte,
              "Ocorreu um erro ao enviar a nota " + nota() +
                  " para a SEFAZ, porém, esta já foi lançada no sistema.  Favor verificar a situação da nota via "
                  "MRQ446-Gerenciador de NF-e e realizar as operações necessárias.");
    const TReg_NFELCT r = registro();
    EXPECT_EQ(r.lct_situacao, 0);
    EXPECT_EQ(r.lct_chave_nfe.size(), 44);
    EXPECT_FALSE(r.lct_xml.isEmpty());
    EXPECT_EQ(sefaz_->autorizadas("homologacao").count(r.lct_chave_nfe.toStdString()), 0u);
    EXPECT_EQ(Resultado_Modulo().Lancado, 1) << "the note is in the system";
    EXPECT_EQ(q("select count(*) from scflog where log_operacao=3 and log_documento=' Falha ao lançar a "
                "Transferência número " +
                nota() + " - conexão perdida'"),
              "1");
    EXPECT_EQ(textos(), QStringList{});
    EXPECT_FALSE(Em_Transacao());
}

// Whether the check before the next posting tells the branch's pending NF-e.
static bool pendenciaAvisada(const std::function<std::unique_ptr<TClass_NFe>(int)>& driver) {
    LimparTranscricao();
    Enfileirar(Resposta::Valor(QString()));
    VerificacoesNFe::TEsperaSefaz tela;
    tela.CriarDriver = driver;
    EXPECT_EQ(VerificacoesNFe::Checar_AntesLancamento(1, tela), "");
    LimparRoteiro();
    for (const Registro& r : Transcricao())
        if (r.caixa.texto.contains("Existem notas fiscais eletrônicas pendentes")) return true;
    return false;
}

// SEFAZ authorises the note and the store of its answer breaks, at each statement in turn: the
// record stays whole as it was committed before the send (not answered, no protocol, the signed
// XML), the user is told that SEFAZ authorised it and that the retransmission completes it, the
// check before the next posting flags it, and the retransmission stores the authorisation.
TEST_F(LancamentoNFeTeste, AutorizacaoNaoGravadaFicaPendenteParaARetransmissao) {
    // What is already pending on the branch is voided, so that the check speaks of this note only.
    mrqtest::execSql("update nfelct set lct_situacao=5 where lct_fg=1 and lct_situacao in (-1,0,2,3)");
    // The statements between SEFAZ's answer and the stored answer.
    int comandos = 0;
    bool contando = false;
    preparar();
    controlador().Tela.MarcoNFe = [&](const QString& marco) {
        if (marco == "Resposta") contando = true;
        if (marco == "DB.3") contando = false;
    };
    Host_SetGanchoComando([&](const Host_Comando&) { comandos += contando ? 1 : 0; });
    Enfileirar(Resposta::Valor(QString()));
    ASSERT_EQ(controlador().Lancar(estado), TResultadoLancamento::Lancado);
    Host_SetGanchoComando({});
    ASSERT_GT(comandos, 2);
    std::printf("[ failures ] storing SEFAZ's answer: %d statements, each failed in turn\n", comandos);
    const QString prefixo =
        "Atenção!\r\rA Nota Fiscal Eletrônica foi processada com sucesso na SEFAZ e seu uso foi Autorizado, "
        "porém a resposta da SEFAZ não pôde ser gravada no sistema Quorvel:\r   - ";
    const QString pendente =
        "\r\rA NF-e ficou pendente e será completada pela retransmissão através do aplicativo "
        "\"MRQ446-Gerenciador de NF-e\", opção \"F8-Retransmitir NF-e\". Não lance esta nota novamente.\rO "
        "DANFE "
        "somente poderá ser impresso após a retransmissão.";
    int pendentes = 0, inteiras = 0;
    for (int k = 1; k <= comandos; ++k) {
        SCOPED_TRACE("statement " + std::to_string(k) + " after SEFAZ's answer");
        preparar();
        LimparTranscricao();
        Resultado_Modulo() = TResultadoModulo();
        controlador().Tela.MarcoNFe = [k](const QString& marco) {
            if (marco == "Resposta") Host_FalharComando(k);
        };
        Enfileirar(Resposta::Valor(QString()));
        const TResultadoLancamento resultado = controlador().Lancar(estado);
        LimparRoteiro();
        EXPECT_EQ(Host_FalharComando(0), 0) << "the statement was sent and failed";
        EXPECT_EQ(resultado, TResultadoLancamento::Lancado) << "the note stands, its NF-e pending";
        const TDesfechoNFe& d = controlador().EmissorNFe()->Desfecho();
        EXPECT_TRUE(d.Autorizada);
        if (d.FalhaGravacao.isEmpty()) {
            // A lookup whose failure only leaves a name unshown (the recipient's, when the record is
            // read): the answer is stored whole.
            EXPECT_EQ(textos(), QStringList{TEmissorNFe::Texto_Desfecho(1, 100, QString(), false)});
            EXPECT_EQ(registro().lct_situacao, 1);
            EXPECT_TRUE(registro().lct_xml.contains("<nProt>"));
            ++inteiras;
            continue;
        }
        ++pendentes;
        EXPECT_TRUE(d.FalhaGravacao.contains("Falha simulada pelo teste")) << d.FalhaGravacao.toStdString();
        EXPECT_EQ(textos(), QStringList{prefixo + d.FalhaGravacao + pendente});
        const TReg_NFELCT r = registro();
        EXPECT_EQ(r.lct_situacao, 0);
        EXPECT_EQ(r.lct_last_status_cod, 0);
        EXPECT_TRUE(r.lct_xml.contains("<Signature")) << "the signed XML stored before the send";
        EXPECT_FALSE(r.lct_xml.contains("<nProt>"));
        EXPECT_EQ(sefaz_->autorizadas("homologacao").count(r.lct_chave_nfe.toStdString()), 1u);
        EXPECT_FALSE(Em_Transacao());
        EXPECT_TRUE(pendenciaAvisada(controlador().CriarDriverNFe));

        TEmissorNFe emissor;
        TContextoNFe contexto;
        contexto.Filial = 1;
        emissor.Set_Contexto(contexto);
        emissor.CriarDriver = controlador().CriarDriverNFe;
        EXPECT_EQ(emissor.Retransmitir(r), "");
        EXPECT_EQ(registro().lct_situacao, 1) << "completed by the retransmission";
        EXPECT_TRUE(registro().lct_xml.contains("<nProt>"));
        EXPECT_FALSE(pendenciaAvisada(controlador().CriarDriverNFe));
    }
    std::printf("[ failures ] %d left the NF-e pending, %d only a name unread\n", pendentes, inteiras);
    EXPECT_GT(pendentes, inteiras) << "the server clock, the read, the writes and the XML's pieces";
}

// SEFAZ authorised the note and a later step breaks: the commit that keeps the answer, the next
// transaction, the last commit (the usage statistics follow it and never fail the note). The user
// reads one message saying that the NF-e was authorised, whether its authorisation is kept, and
// which step failed; never the outcome box that offers the DANFE, nor that the note could not be
// sent to SEFAZ.
TEST_F(LancamentoNFeTeste, FalhaDepoisDaAutorizacaoDizQueFoiAutorizada) {
    const QString gravada =
        "Atenção!\r\rA NF-e da nota %1 foi autorizada pela SEFAZ e a autorização está gravada no sistema, "
        "porém "
        "o processamento não foi concluído: falhou %2. O restante foi desfeito e o DANFE não foi "
        "impresso.\r\r"
        "Não lance esta nota novamente: verifique-a via MRQ446-Gerenciador de NF-e.";
    const QString naoGravada =
        "Atenção!\r\rA NF-e da nota %1 foi autorizada pela SEFAZ, porém a autorização não pôde ser gravada "
        "no "
        "sistema: falhou %2. A NF-e ficou pendente e será completada pela retransmissão através do "
        "aplicativo "
        "\"MRQ446-Gerenciador de NF-e\", opção \"F8-Retransmitir NF-e\".\r\rNão lance esta nota novamente.";
    struct Caso {
        const char* nome;
        QString inicio;  // the statement that fails, after the answer was stored
        int vez;
        QString texto;
        QString etapa;
        int situacao;  // stored
    };
    const Caso casos[] = {
        {"the commit of the answer", "commit", 1, naoGravada, "a confirmação da transação (commit)", 0},
        {"the next transaction", "start transaction", 1, gravada, "o início de uma nova transação", 1},
        {"the last commit", "commit", 2, gravada, "a confirmação final da transação (commit)", 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        preparar();
        LimparTranscricao();
        Resultado_Modulo() = TResultadoModulo();
        bool armado = false, falhou = false;
        int vistas = 0;
        controlador().Tela.MarcoNFe = [&](const QString& marco) { armado = armado || marco == "DB.3"; };
        Host_SetGanchoComando([&](const Host_Comando& k) {
            if (!armado || falhou || !k.texto().startsWith(c.inicio) || ++vistas < c.vez) return;
            Host_FalharComando(1);
            falhou = true;
        });
        const TResultadoLancamento resultado = controlador().Lancar(estado);
        Host_SetGanchoComando({});
        Host_FalharComando(0);
        ASSERT_TRUE(falhou);
        ASSERT_EQ(resultado, TResultadoLancamento::LancadoEmParte);
        EXPECT_EQ(textos(), QStringList{}) << "no box offering the DANFE";
        EXPECT_EQ(controlador().Falha().MensagemParte, c.texto.arg(nota(), c.etapa));
        const TReg_NFELCT r = registro();
        EXPECT_EQ(r.lct_situacao, c.situacao);
        EXPECT_EQ(sefaz_->autorizadas("homologacao").count(r.lct_chave_nfe.toStdString()), 1u);
        EXPECT_EQ(Resultado_Modulo().Lancado, 1);
        EXPECT_FALSE(Em_Transacao());
    }
}

// SEFAZ cannot be reached (nothing listens at its address): the NF-e stays pending and the user is not
// told it was transmitted; a wait that ran out after the send still says it was.
TEST_F(LancamentoNFeTeste, SefazInalcancavelNaoDizTransmitida) {
    const QString cfg = programanfe::NoPrograma("QuorNFe.cfg");
    const QString original = programanfe::LerArquivo(cfg);
    ASSERT_FALSE(original.isEmpty());
    struct Restaurar {
        QString caminho, texto;
        ~Restaurar() {
            QFile f(caminho);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(texto.toUtf8());
        }
    } restaurar{cfg, original};
    {
        QFile f(cfg);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QString(original)
                    .replace(QRegularExpression("sefaz\\.SP\\.homologacao=[^\n]*"),
                             "sefaz.SP.homologacao=https://127.0.0.1:1/ws/")
                    .toUtf8());
    }
    preparar();
    LimparTranscricao();
    Enfileirar(Resposta::Valor(QString()));
    ASSERT_EQ(controlador().Lancar(estado), TResultadoLancamento::Lancado);
    const TDesfechoNFe& d = controlador().EmissorNFe()->Desfecho();
    EXPECT_TRUE(d.Mensagem.startsWith("Falha na comunicação com a SEFAZ")) << d.Mensagem.toStdString();
    EXPECT_EQ(textos(),
              QStringList{
                  "Atenção!\r\rA Nota Fiscal Eletrônica foi lançada no sistema Quorvel, porém a comunicação "
                  "com a SEFAZ falhou e não há confirmação de que a NF-e tenha chegado a ela:\r   - " +
                  d.Mensagem +
                  "\r\rEsta NF-e DEVERÁ ser retransmitida através do aplicativo \"MRQ446-Gerenciador de "
                  "NF-e\", opção \"F8-Retransmitir NF-e\".\rO DANFE somente poderá ser impresso após o "
                  "retorno da SEFAZ autorizando a emissão da NF-e"});
    EXPECT_EQ(registro().lct_situacao, 0);
    EXPECT_FALSE(Em_Transacao());
    EXPECT_TRUE(
        TEmissorNFe::Texto_Desfecho(0, 0, "Timeout: a SEFAZ não respondeu em 3000 ms (https://x/)", false)
            .contains("transmitida à SEFAZ porém não houve resposta em tempo hábil"));
}

// Handed in by a transfer request, the note committed with its NF-e tells the requesting module what
// it served even when the transmission then breaks: the host learns the note was posted, so the
// served-products file must be there and named, plain or as an automatic transfer.
TEST_F(LancamentoNFeTeste, PedidoGravaOsServidosMesmoSemTransmissao) {
    const QString arquivo = mrqtest::arquivoPrograma("PrdsAtendidosTransf.par");
    for (const bool automaticaLigada : {false, true}) {
        SCOPED_TRACE(automaticaLigada ? "automatica" : "simples");
        mrqtest::restaurarSaldos("nfe");
        Resultado_Modulo() = TResultadoModulo();
        QFile::remove(arquivo);
        modo = TModoInvocacao("--TOV408", "pedido.txt");
        preparar();
        if (automaticaLigada) automatica();
        controlador().Tela.EsperaSefaz = [](bool mostrar, const QString& comando) {
            if (mostrar && comando.startsWith("Transmitindo")) throw Exception("conexão perdida");
        };
        ASSERT_EQ(controlador().Lancar(estado), TResultadoLancamento::LancadoEmParte);
        EXPECT_EQ(Resultado_Modulo().Lancado, 1);
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
        EXPECT_EQ(QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts),
                  (QStringList{"010=1004    1     ", "010=1001    2     "}));
        EXPECT_EQ(Resultado_Modulo().ArquivoServidos, arquivo);
        EXPECT_FALSE(Em_Transacao());
    }
}

// Stored under the note's key with the demo branch's cash modality; a branch without modalities
// stops the stage with the text the user reads.
TEST_F(LancamentoNFeTeste, PagamentosDaHomologacaoGravados) {
    mrqtest::execSql("delete from estlct5v");
    TReg_ChaveNotaVenda chave;
    chave.FG = 1;
    chave.Nota = 91;
    chave.Serie = "1";
    TReg_DesdobraAux d;
    d.Texto = "12.00";
    d.Campos[1] = "3.30";
    QString leitura;
    EXPECT_EQ(PagamentoHomologacao::Lancar(1, venda, chave, d, leitura), "");
    EXPECT_EQ(leitura, "");
    EXPECT_EQ(mrqtest::queryColumn(
                  "select concat_ws('|', lct_fg, lct_nota, lct_serie, lct_condicao_pgto, "
                  "lct_tipo_condicao, lct_nome_condicao, lct_valor) from estlct5v order by lct_id"),
              (QStringList{"1|91|1|1|0|DINHEIRO|12.00", "1|91|1|3|2|CHEQUE|3.30"}));
    EXPECT_EQ(PagamentoHomologacao::Lancar(77, venda, chave, d, leitura),
              "Erro ao lançar desdobramentos de valores da NFC-e Homologação");
    EXPECT_EQ(leitura, "Erro ao lançar desdobramentos de valores da NFC-e Homologação");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from estlct5v"), "2");
    mrqtest::execSql("delete from estlct5v");
}

// Before an NF-e is posted: the branch's pending NF-e are told without stopping, and SEFAZ must
// answer that its service works; any other answer, or none, stops with the reason. The wait window
// is up exactly around the question.
TEST_F(LancamentoNFeTeste, ChecagensAntesDeLancar) {
    const QString pendentes =
        "Atenção!\r\rExistem notas fiscais eletrônicas pendentes (Timeout/Rejeição) aguardando finalização "
        "via "
        "aplicativo MRQ446-Gerenciador de NF-e.\r\rFavor providenciar a verificação destas pendências";
    const QString semSefaz =
        "Não foi possível se zarivovr com a SEFAZ. Possíveis Causas:\r\r * A Internet não está "
        "funcionando.\r * "
        "O Anti-Virus, o Firewall ou outro programa está bloqueando o acesso ao Site da SEFAZ.\r * O Site da "
        "SEFAZ está fora de operação.\r * Retorno recebido: %1\r\rVerifique as possíveis causas e tente "
        "novamente.";
    struct Caso {
        const char* nome;
        bool pendente;
        int status;
        int atrasoMs;
        QString resultado;
        std::function<QStringList()> textos;
    };
    const QList<Caso> casos = {
        {"working", false, 107, 0, "", [] { return QStringList{}; }},
        {"working, with a pending NF-e", true, 107, 0, "", [&] { return QStringList{pendentes}; }},
        {"stopped", false, 108, 0, "<.NO_MSG.>",
         [&] { return QStringList{semSefaz.arg("Serviço Paralisado Momentaneamente (curto prazo)")}; }},
        {"no answer", false, 107, 4000, "<.NO_MSG.>", [] { return QStringList{"?"}; }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mrqtest::execSql("delete from nfelct; delete from nfestatussefaz");
        if (c.pendente)
            mrqtest::execSql(
                "insert into nfelct (lct_fg, lct_tipo, lct_nota, lct_serie, lct_base_oper, lct_situacao) "
                "values "
                "(1, 9, 77, '--', 2, 3)");
        mrqservices::CenarioSefaz cenario;
        cenario.status = c.status;
        cenario.atrasoMs = c.atrasoMs;
        sefaz_->cenario(cenario);
        LimparTranscricao();
        for (int i = 0; i < 2; ++i) Enfileirar(Resposta::Valor(QString()));
        QStringList esperas;
        VerificacoesNFe::TEsperaSefaz tela;
        tela.Espera = [&](bool mostrar, const QString& comando, const QString& texto) {
            esperas << (mostrar ? comando + " / " + texto : "-");
        };
        tela.CriarDriver = controlador().CriarDriverNFe;
        EXPECT_EQ(VerificacoesNFe::Checar_AntesLancamento(1, tela), c.resultado);
        EXPECT_EQ(
            esperas,
            (QStringList{"Verificando Status do Serviço / Aguarde... Comunicando com a SEFAZ...", "-"}));
        if (c.atrasoMs == 0)
            EXPECT_EQ(textos(), c.textos());
        else
            EXPECT_EQ(textos().size(), 1) << "why SEFAZ could not be asked";
        LimparRoteiro();
    }
    mrqtest::execSql("delete from nfelct; delete from nfestatussefaz");
}

// Purpose, destination and final consumer of the record: a return NF-e (purpose 4) across states
// takes its destination from the note's CFOP, and a CFOP of the state makes the recipient a
// final consumer; a CFOP that names no destination keeps the states' rule.
TEST(EmissorNFe, FinalidadeEDestino) {
    const struct {
        const char* nome;
        bool devolucao;
        const char* uf;
        const char* ie;
        int cfop;
        TDestinoNFe esperado;
    } casos[] = {
        {"same state", false, "SP", "110042490115", 5152, {1, 1, 0, false}},
        {"other state", false, "MG", "0620012340081", 6152, {1, 2, 0, false}},
        {"exempt recipient", false, "SP", "ISENTO", 5152, {1, 1, 1, false}},
        {"return, same state", true, "SP", "110042490115", 5202, {4, 1, 0, false}},
        {"return across states, CFOP of the state", true, "MG", "0620012340081", 5202, {4, 1, 1, true}},
        {"return across states, interstate CFOP", true, "MG", "0620012340081", 6202, {4, 2, 0, false}},
        {"return across states to an exempt recipient", true, "MG", "", 6202, {4, 2, 1, false}},
        {"return across states, CFOP without destination", true, "MG", "0620012340081", 0, {4, 2, 0, false}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TContextoNFe contexto;
        contexto.UFFilial = "SP";
        contexto.UFDestino = c.uf;
        contexto.InscricaoDestino = c.ie;
        contexto.DevolucaoCFOP = c.devolucao;
        const TDestinoNFe d = TEmissorNFe::Destino_NFe(contexto, c.cfop);
        EXPECT_EQ(d.Finalidade, c.esperado.Finalidade);
        EXPECT_EQ(d.IdDestino, c.esperado.IdDestino);
        EXPECT_EQ(d.ConsumidorFinal, c.esperado.ConsumidorFinal);
        EXPECT_EQ(d.Consumidor, c.esperado.Consumidor);
    }
}

// The payment rows of a homologation's split: each kind with an amount under the branch's modality
// of that kind (or the kind's default code), in the kinds' order; nothing for a split of zeros.
TEST(EmissorNFe, PagamentosDoDesdobramento) {
    std::vector<TReg_PARCMP> modalidades(3);
    modalidades[0].ModPgto = "7";
    modalidades[0].Descricao = "Cartao";
    modalidades[1].ModPgto = "9";
    modalidades[1].Descricao = "venda a prazo";
    modalidades[2].ModPgto = "0";
    modalidades[2].Descricao = "CHEQUE";
    EXPECT_EQ(PagamentoHomologacao::Codigos_Modalidade(modalidades), (std::array<int, 4>{1, 9, 3, 5}));
    modalidades[0].Descricao = "DINHEIRO";
    EXPECT_EQ(PagamentoHomologacao::Codigos_Modalidade(modalidades), (std::array<int, 4>{7, 9, 3, 5}));

    TReg_DesdobraAux d;
    d.Texto = "0.00";
    d.Campos[0] = "0.00";
    d.Campos[1] = "0.00";
    d.Campos[2] = "0.00";
    EXPECT_FALSE(PagamentoHomologacao::Tem_Valores(d));
    d.Texto = "10.50";
    d.Campos[2] = "4.25";
    EXPECT_TRUE(PagamentoHomologacao::Tem_Valores(d));
    TReg_ChaveNotaVenda chave;
    chave.FG = 1;
    chave.Nota = 42;
    chave.Serie = "1";
    const auto linhas = PagamentoHomologacao::Montar(chave, {7, 9, 3, 5}, PagamentoHomologacao::Valores_Desdobramento(d));
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0].CondicaoPgto, 7);
    EXPECT_EQ(linhas[0].TipoCondicao, 0);
    EXPECT_EQ(linhas[0].NomeCondicao, "DINHEIRO");
    EXPECT_EQ(linhas[0].Valor, Currency::fromDbText(u"10.50"));
    EXPECT_EQ(linhas[1].CondicaoPgto, 5);
    EXPECT_EQ(linhas[1].TipoCondicao, 4);
    EXPECT_EQ(linhas[1].NomeCondicao, "CONVENIO");
    EXPECT_EQ(linhas[1].Nota, 42);
    EXPECT_EQ(linhas[1].Tipo, TClass_Venda::Get_NumTipo(chave.Operacao));
}

// The situation of an answer, the faults of the plain code table mended: 150 authorises, an
// authorisation needs its protocol, and a duplicate or an unanswered send is never "rejected".
TEST_F(LancamentoNFeTeste, SituacaoDaResposta) {
    const struct {
        int codigo;
        const char* protocolo;
        int situacao;
        const char* protocoloOutroDocumento = "";
    } casos[] = {{100, "135260000000001", 1},
                 {150, "135260000000002", 1},
                 {100, "", 0},
                 {105, "", 0},
                 {110, "135260000000003", 2},
                 {301, "", 2},
                 {204, "", 0},
                 {539, "", 0},
                 {225, "", 3},
                 {0, "", 0},
                 {206, "", 5},
                 // The key's authorisation is another document's: this note is refused.
                 {204, "", 3, "135260000000004"}};
    for (const auto& c : casos)
        EXPECT_EQ(TEmissorNFe::Situacao_Resposta(c.codigo, c.protocolo, c.protocoloOutroDocumento),
                  c.situacao)
            << c.codigo;
}

}  // namespace

namespace {

// The NF-e posting is killed before each statement in turn, in child processes, from the first
// statement of its numbering up to its commit, nothing reserved beforehand: each killed run leaves
// nothing of its note, and the number the central server granted to a killed session comes back to
// the next run through the server's reuse offer (it sees which sessions of the database live), never
// granted anew; so the walk reaches the commit, and a posting after it takes that number, the
// counter's: no gap, and no number on two notes.
TEST_F(LancamentoNFeTeste, MortoAntesDeCadaComandoAteOCommitNaoDeixaLacuna) {
    preparar();
    const auto parametros = [] {
        mrqtest::prepararTela({{P::SerieTresCaracteres, "0"}, {P::IntegracaoKV7, "0"}});
        ParametrosHost::Definir(P::EnderecoServidorCentral,
                                QStringLiteral("http://127.0.0.1:%1/seq/").arg(central_->porta()));
    };
    central_->vigiarSessoes(mrqtest::sessoesDoServidor());
    // The numbers the central server granted (operation 19 or 16 answered "NFE_OK") or offered
    // for reuse since `desde` requests.
    const auto concedidos = [](qsizetype desde) {
        QSet<int> n;
        for (const auto& r : central_->requisicoes().mid(desde)) {
            if (QList<int>{16, 19}.contains(r.campo("idoperacao").toInt()) && r.resposta == "NFE_OK")
                n << r.campo("parametro1").toInt();
            if (r.resposta.startsWith("NFE_TO_RECYCLE:")) n << r.resposta.mid(15).toInt();
        }
        return n;
    };
    // The first number of the counter, and nothing of the branch uses it: the number of the walk.
    const QString contador = q("select seq_ult_pedido from scfseq where seq_fg=1");
    const QString esperado = contador == "<none>" ? QStringLiteral("1") : contador;
    const qsizetype pedidosAntes = central_->requisicoes().size();
    const QMap<QString, QString> antes = notateste::Retrato();
    const QString arquivo = mrqtest::arquivoPrograma("morto_antes.txt");
    int mortes = 0;
    bool commit = false;
    for (int alvo = 1; alvo < 2000 && !commit; ++alvo) {
        SCOPED_TRACE("statement " + std::to_string(alvo) + " of the numbering");
        QFile::remove(arquivo);
        // The child connects by itself; the connection it ends releases what it held.
        Host_Finalizar();
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            parametros();
            PoliticaCaixas::SetModo(PoliticaCaixas::Modo::Desassistido);
            // Counted from the read of the counter, the numbering's first statement.
            int enviados = 0;
            Host_SetGanchoComando([&](const Host_Comando& c) {
                if (enviados == 0 && !(c.sql.contains("scfseq") && c.sql.contains("for update"))) return;
                if (++enviados != alvo) return;
                QFile f(arquivo);
                if (f.open(QIODevice::WriteOnly)) f.write(c.sql.left(80));
                f.close();
                std::raise(SIGKILL);
            });
            try {
                controlador().Lancar(estado);
            } catch (const std::exception&) {
            }
            std::_Exit(3);  // never killed: the posting ended first
        }
        int estadoFilho = 0;
        ASSERT_EQ(waitpid(pid, &estadoFilho, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(estadoFilho)) << "the posting ended before its commit was reached";
        ++mortes;
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray comando = f.readAll();
        commit = comando.trimmed() == "commit";
        // The server has let go of the killed session (its locks and its connection id).
        for (int i = 0;
             i < 200 && q("select count(*) from information_schema.processlist where db = database() "
                          "and id <> connection_id()") != "0";
             ++i)
            QThread::msleep(25);
        EXPECT_EQ(notateste::Retrato(), antes) << comando.toStdString();
        // Granted again or offered back (a number an earlier note took may be offered first, and is
        // passed): never a number past it.
        for (const int n : concedidos(pedidosAntes)) EXPECT_LE(n, esperado.toInt()) << comando.toStdString();
        if (HasFailure()) break;
    }
    EXPECT_TRUE(commit) << "the walk reached the commit";
    std::printf("[ killed ] %d times before a statement of the numbering, the last before the commit\n",
                mortes);
    // The walk passed the grant of the counter's number, and the next posting takes that number.
    EXPECT_TRUE(concedidos(pedidosAntes).contains(esperado.toInt()));
    const qsizetype pedidosDepois = central_->requisicoes().size();
    parametros();
    lancamento.reset();
    for (int i = 0; i < 4; ++i) Enfileirar(Resposta::Valor(QString()));
    EXPECT_EQ(controlador().Lancar(estado), TResultadoLancamento::Lancado)
        << controlador().Falha().Status.toStdString();
    LimparRoteiro();
    EXPECT_EQ(nota(), esperado);
    EXPECT_TRUE(concedidos(pedidosDepois).contains(esperado.toInt())) << "given back to this posting";
    EXPECT_EQ(q("select count(*) from estlct1t where lct_fg=1 and lct_nota=" + esperado), "1");
    EXPECT_EQ(q("select count(*) from estlct1v where lct_fg=1 and lct_nota=" + esperado), "0");
    EXPECT_FALSE(Em_Transacao());
    central_->vigiarSessoes(nullptr);
}

// The posting process killed at each point of the NF-e road. The test runs its own program again as
// a child process that posts a transfer and kills itself (SIGKILL) at the point named; the parent
// holds the SEFAZ stand-in and its registry and, as the next start, looks at what was left: no
// note at all, or a note whose NF-e record is pending and which a retransmission completes. Never
// two authorised NF-e for one note, never an authorised NF-e without its record.
class MorteNFe : public LancamentoNFeTeste {
protected:
    static QString Ponto() { return qEnvironmentVariable("MRQ415_NFE_MORTE"); }
    static bool Filho() { return !Ponto().isEmpty(); }
    static void SetUpTestSuite() {
        if (!Filho()) return LancamentoNFeTeste::SetUpTestSuite();
        // The parent's database and program folder (MRQ415_TEST_ANEXAR), its certificate.
        mrqtest::useDatabase();
        programanfe::Programa& p = programanfe::Atual();
        p.serie = qEnvironmentVariable("MRQ415_NFE_SERIE");
        p.senha = qEnvironmentVariable("MRQ415_NFE_SENHA");
        p.arquivoA1 = programanfe::NoPrograma("Certificado/cd_" + p.serie + ".pfx");
    }
    static void TearDownTestSuite() {
        if (!Filho()) LancamentoNFeTeste::TearDownTestSuite();
    }
    void SetUp() override {
        if (!Filho()) return LancamentoNFeTeste::SetUp();
        mrqtest::prepararTela({{P::SerieTresCaracteres, "0"}, {P::IntegracaoKV7, "0"}});
        ParametrosHost::Definir(P::EnderecoServidorCentral, qEnvironmentVariable("MRQ415_NFE_CENTRAL"));
        // Nobody answers a box in the child: its texts go to the log.
        PoliticaCaixas::SetModo(PoliticaCaixas::Modo::Desassistido);
    }
    void TearDown() override {
        if (!Filho()) LancamentoNFeTeste::TearDown();
    }

    // The child: posts and dies at its point, saying first where it died.
    [[noreturn]] void Morrer() {
        preparar();
        const QString ponto = Ponto();
        const auto morrer = [ponto] {
            mrqtest::escreverPrograma("morte.txt", ponto);
            ::kill(::getpid(), SIGKILL);
        };
        controlador().Tela.EsperaSefaz = nullptr;
        controlador().Tela.MarcoNFe = [&](const QString& marco) {
            // During the transmission: while SEFAZ holds the request and has not answered yet.
            if (ponto == "Durante" && marco == "Enviando")
                std::thread([morrer] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    morrer();
                }).detach();
            else if (marco == ponto)
                morrer();
        };
        controlador().Lancar(estado);
        std::this_thread::sleep_for(std::chrono::seconds(3));
        ::_exit(3);  // the point was never reached
    }

    // Runs the child to its death at `ponto`.
    void Matar(const QString& ponto) {
        QFile::remove(mrqtest::arquivoPrograma("morte.txt"));
        QProcess filho;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("MRQ415_NFE_MORTE", ponto);
        env.insert("MRQ415_TEST_ANEXAR", mrqtest::databaseName() + "|" + mrqtest::programFolder());
        env.insert("MRQ415_NFE_SERIE", programanfe::Atual().serie);
        env.insert("MRQ415_NFE_SENHA", programanfe::Atual().senha);
        env.insert("MRQ415_NFE_CENTRAL", ParametrosHost::Texto(P::EnderecoServidorCentral));
        filho.setProcessEnvironment(env);
        filho.setProcessChannelMode(QProcess::MergedChannels);
        filho.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=MorteNFe.*"});
        ASSERT_TRUE(filho.waitForFinished(60000));
        ASSERT_EQ(filho.exitStatus(), QProcess::CrashExit) << filho.readAll().toStdString();
        ASSERT_EQ(mrqtest::lerPrograma("morte.txt"), ponto) << "killed where it was meant to be";
    }

    // The NF-e that SEFAZ authorised for a note number of branch 1 (the key's nNF).
    static int autorizadasDaNota(int numero) {
        int n = 0;
        for (const std::string& chave : sefaz_->autorizadas("homologacao"))
            if (QString::fromStdString(chave).mid(25, 9).toInt() == numero) ++n;
        return n;
    }
    // Waits until SEFAZ has dealt with every authorisation request it received.
    static void aguardarSefaz(std::size_t pedidos) {
        for (int i = 0; i < 100 && sefaz_->requisicoes().size() < pedidos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
};

TEST_F(MorteNFe, NenhumaNotaMeiaFeita) {
    if (Filho()) Morrer();
    struct Caso {
        const char* ponto;
        bool nota;        // the note survives (committed before the kill)
        bool autorizada;  // SEFAZ authorised it before the kill
    };
    const Caso casos[] = {
        {"DB.1", false, false},  {"DB.2", false, false},   {"Commit", true, false},
        {"Durante", true, true}, {"Resposta", true, true}, {"DB.3", true, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ponto);
        mrqtest::restaurarSaldos("nfe");
        sefaz_->cenario(mrqservices::CenarioSefaz{});
        if (QString(c.ponto) == "Durante") {
            mrqservices::CenarioSefaz lento;
            lento.atrasoMs = 1000;
            sefaz_->cenario(lento);
        }
        const int antes = nota().toInt();
        const QString registros = q("select count(*) from nfelct");
        const std::size_t pedidos = sefaz_->requisicoes().size();
        Matar(c.ponto);
        if (HasFatalFailure()) return;
        aguardarSefaz(pedidos + (c.autorizada ? 1 : 0));
        sefaz_->cenario(mrqservices::CenarioSefaz{});
        const int numero = nota().toInt();
        if (!c.nota) {
            EXPECT_EQ(numero, antes) << "no note at all";
            EXPECT_EQ(q("select count(*) from nfelct"), registros);
            EXPECT_EQ(sefaz_->requisicoes().size(), pedidos) << "nothing went out";
            continue;
        }
        ASSERT_GT(numero, antes);
        const TReg_NFELCT pendente = registro();
        EXPECT_EQ(pendente.lct_situacao, 0) << "pending for the NF-e manager";
        EXPECT_EQ(pendente.lct_chave_nfe.size(), 44);
        EXPECT_EQ(autorizadasDaNota(numero), c.autorizada ? 1 : 0);
        if (c.autorizada) {
            EXPECT_EQ(sefaz_->autorizadas("homologacao").count(pendente.lct_chave_nfe.toStdString()), 1u)
                << "SEFAZ's authorisation is of the stored key";
        }

        // The next start retransmits the pending NF-e: authorised once, stored with its protocol.
        TEmissorNFe emissor;
        TContextoNFe contexto;
        contexto.Filial = 1;
        contexto.Tela = "FMRQ415";
        emissor.Set_Contexto(contexto);
        emissor.CriarDriver = controlador().CriarDriverNFe;
        EXPECT_EQ(emissor.Retransmitir(pendente), "");
        const TReg_NFELCT r = registro();
        EXPECT_EQ(r.lct_situacao, 1) << r.lct_last_status.toStdString();
        EXPECT_EQ(r.lct_chave_nfe, pendente.lct_chave_nfe);
        EXPECT_TRUE(r.lct_xml.contains("<nProt>"));
        EXPECT_EQ(autorizadasDaNota(numero), 1) << "one authorised NF-e for the note";
        EXPECT_EQ(emissor.Retransmitir(pendente), "A NF-e não está pendente de transmissão (situação 1)");
        EXPECT_EQ(autorizadasDaNota(numero), 1);
        EXPECT_FALSE(Em_Transacao());
    }
}

}  // namespace
