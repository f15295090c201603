// The posting run as one controller, without a window, on the demo chain and the real server: a
// transfer, a customer return (sale side), a losses note (purchase side) and an automatic transfer
// post whole and name what they posted; each statement of each of them failed in turn leaves no
// trace of the note (or, after the automatic transfer's hand-over, exactly what that commit made
// permanent, reported as such); a failure after that commit is not reported as success; a conflict
// with another terminal reruns the whole posting without a word to the user, a real deadlock
// included; the fiscal stage refuses the electronic kinds before any transaction.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QScopeGuard>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "documents/tests/NotaTransferenciaTeste.h"
#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "documents/uClass_Venda.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "masterdata/uClass_PARADM.h"
#include "payments/ServicosParceiros.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "platform/services/central/ServidorCentralSeq.h"
#include "products/uClass_Lote.h"
#include "products/uClass_Produto.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/EstadoLancamento.h"
#include "transfer_screen/LancamentoNota.h"
#include "transfer_screen/ResultadoModulo.h"
#include "transfer_screen/ServicosLancamento.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/tests/EntradaDemoTeste.h"
#include "transfer_screen/tests/ItemTributacaoTeste.h"
#include "transfer_screen/tests/TelaTeste.h"

namespace {

using P = ParametroHost;
using namespace PoliticaCaixas;

// The families of the run, as the tests build their entries.
enum class Familia { Transferencia, Retorno, Perdas, Automatica };

class LancamentoNotaTeste : public ::testing::Test, protected mrqtest::ObjetosLancamento {
protected:
    static void SetUpTestSuite() {
        mrqtest::carregarDemoComSaldos(
            {"03_masterdata.sql", "03_masterdata_cadastros.sql", "04_products.sql",
             "07_transfer_screen_partes.sql", "07_transfer_screen_tributacao.sql",
             "07_transfer_screen_destino.sql", "07_transfer_screen_perdas.sql",
             "07_transfer_screen_processar.sql", "07_transfer_screen_venda.sql", "11_payments.sql"},
            "nota");
        // The customer of the returns.
        mrqtest::clienteDosRetornos();
        central_ = std::make_unique<mrqservices::ServidorCentralSeq>();
        ASSERT_GT(central_->iniciar(), 0);
    }
    static void TearDownTestSuite() { central_.reset(); }
    // The host's parameters end with its connection (Host_Finalizar).
    static void definirParametros() {
        mrqtest::prepararTela({{P::SerieTresCaracteres, "0"}, {P::IntegracaoKV7, "0"}});
        ParametrosHost::Definir(P::EnderecoServidorCentral,
                                QStringLiteral("http://127.0.0.1:%1/seq/").arg(central_->porta()));
    }
    void SetUp() override {
        definirParametros();
        LimparRoteiro();
        LimparTranscricao();
        mrqtest::restaurarSaldos("nota");
        Resultado_Modulo() = TResultadoModulo();
        QFile::remove(Host_ArquivoLog());
        // The controller posts through the folders below whatever the program links: the seams as
        // a program without the form has them.
        servicos_ = Servicos_Lancamento();
        Servicos_Lancamento() = TServicosLancamento{};
    }
    void TearDown() override {
        Servicos_Lancamento() = servicos_;
        Host_SetGanchoComando({});
        Host_FalharComando(0);
        LimparRoteiro();
    }

    // The entry of `familia` as the screen hands it over, its lines admitted by the tax rules.
    void preparar(Familia familia) {
        switch (familia) {
            case Familia::Transferencia:
            case Familia::Automatica:
                entrada(0, "Transferência de Mercadorias");
                dados.Entrada.FilialDestino = 2;
                dados.Entrada.Empresa = "9000";
                dados.Entrada.Cliente = "2";
                linha("1004", 1, "35.00");
                linha("1001", 1, "3.10", lote("DP2401A", 1));
                linha("1007", 3, "8.00");
                if (familia == Familia::Automatica) automatica();
                break;
            case Familia::Retorno: {
                // The demo's M1 sale 500 of branch 1 comes back.
                retornoDaVenda(500);
                dados.Entrada.ParteRegistro.Nome = "CLIENTE DEMO";
                linha("1001", 2, "3.10", lote("DP2401A", 2), 0, 1);
                linha("1004", 1, "35.00", QString(), 0, 2);
                break;
            }
            case Familia::Perdas:
                entrada(2, "Saídas por Perdas");
                dados.Entrada.Serie = "01";
                dados.Entrada.Fornecedor = estado.CodigoFornecedor = "1";
                dados.Entrada.ParteRegistro.Nome = "DROGARIA EXEMPLO MATRIZ";
                linha("1001", 3, "3.10", lote("DP2401A", 3), 2);
                linha("1004", 2, "35.00", QString(), 1);
                break;
        }
        TEntradaVenda& e = dados.Entrada;
        e.CFOPCaixa = caixa.itens.value(0).left(4).toInt();
        e.ValorNota = e.Bruto = estado.Itens().Bruto();
    }
    // A customer return of customer 7 whose lines take their taxes from the M1 sale `nota` of
    // branch 1.
    void retornoDaVenda(int nota) {
        TContextoTributacaoItem& c = tela.Contexto;
        c.FilialVendaOrigem = 1;
        c.TipoVendaOrigem = static_cast<int>(TOperacaoVenda::VendaFormularioM1);
        c.NotaVendaOrigem = nota;
        c.SerieVendaOrigem = "--";
        entrada(6, "Retorno Cliente");
        dados.Entrada.Empresa = "1";
        dados.Entrada.Cliente = "7";
    }
    // A new entry of `familia` on a new controller, nothing posted yet.
    void novaEntrada(Familia familia) {
        estado.Free_CreatePtr();
        mrqtest::novaEntradaLancamento(estado);
        lancamento.reset();
        vistoAposTransacao.clear();
        Resultado_Modulo() = TResultadoModulo();
        preparar(familia);
    }
    void entrada(int operacao, const QString& texto) {
        mrqtest::entradaDemo(*this, operacao, texto, kQuando);
    }
    static QString lote(const char* nome, int qtde) {
        QString lotes;
        TClass_Lote::Add_LoteToString(lotes, nome, QDate(2024, 6, 1), QDate(2027, 6, 30), qtde,
                                      "1012345670011", true);
        return lotes;
    }
    void linha(const char* codigo, int qtde, const char* unitario, const QString& lotes = QString(),
               int motivo = 0, int seqVenda = -1) {
        mrqtest::adicionarLinha(estado.Itens(), tela, caixa, codigo, qtde, unitario, lotes, motivo, seqVenda);
    }
    // Branch 1 posts its transfers' entries in branch 2: the split library and the receiving
    // module of the program folder answer "split" and "posted".
    void automatica() {
        dados.Automatica = true;
        dados.DestinoEscolhido = true;
        TEntradaAutomatica& a = dados.EntradaAutomatica;
        a.Parametros = dados.Parametros;
        a.TipoNota = 1;
        a.Destino = 2;
        a.Serie = "--";
        a.Usuario = "DEMO";
        a.DataHora = kQuando;
        dados.Troca.Vendedor = 2;
        dados.Troca.Cliente = 2;
        mrqtest::instalarTransferenciaAutomatica();
    }

    // The controller as the screen makes it: the taxes of every line again for the note's CFOP.
    TLancamentoNota& controlador() {
        if (lancamento) return *lancamento;
        lancamento =
            std::make_unique<TLancamentoNota>(transferencia, produto, venda, compra, tela, TModoInvocacao());
        lancamento->Tela.AposTransacao = [this](TResultadoLancamento r) { vistoAposTransacao.push_back(r); };
        return *lancamento;
    }
    TResultadoLancamento lancar() { return controlador().Lancar(estado); }
    // The returns and the losses ask the clerk to confirm the processing; the transfers do not.
    static bool pedeConfirmacao(Familia familia) {
        return familia == Familia::Retorno || familia == Familia::Perdas;
    }
    static void confirmar(Familia familia) {
        if (pedeConfirmacao(familia)) mrqtest::confirmarProcessamento();
    }
    // A run whose statements fail in turn: a failed read shown before the confirmation takes "S"
    // as the confirmation does, and the boxes after the confirmation take "".
    static Resposta confirmarAposFalhas() {
        return Resposta::Valor("S", [](const Caixa& c) {
            if (c.texto != "Confirma o processamento?") return Enfileirar(confirmarAposFalhas());
            for (int i = 0; i < 4; ++i) Enfileirar(Resposta::Valor(QString()));
        });
    }

    static QString q(const QString& sql) { return mrqtest::queryValue(sql); }
    static QString logHost() {
        QFile f(Host_ArquivoLog());
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    static QStringList textos() {
        QStringList t;
        for (const Registro& r : Transcricao()) t << r.caixa.texto;
        return t;
    }
    // Notes of the transfer side and of the entry side of branch 1, and sale-side notes beside the
    // demo's sale.
    static QString notas() {
        return q(
            "select concat_ws('|', (select count(*) from estlct1t where lct_fg=1), (select count(*) from "
            "estlct1c), "
            "(select count(*) from estlct1v where lct_nota<>500))");
    }
    static QString estoqueGel() {
        return q("select cad_qtde_estoque from estcad1 where cad_fg=1 and cad_codigo=1007");
    }

    // Each statement of the family's posting fails in turn as `armar` makes it fail (see
    // notateste::FalharCadaComando); checks what stays after each and reports the walk.
    notateste::FalhasEmSequencia falharCadaComando(Familia familia, const std::function<int(int)>& armar) {
        SCOPED_TRACE(static_cast<int>(familia));
        estado.Free_CreatePtr();
        mrqtest::novaEntradaLancamento(estado);
        lancamento.reset();
        preparar(familia);
        const auto postar = [&]() -> QString {
            Resultado_Modulo() = TResultadoModulo();
            LimparRoteiro();
            if (pedeConfirmacao(familia))
                Enfileirar(confirmarAposFalhas());
            else
                for (int i = 0; i < 4; ++i) Enfileirar(Resposta::Valor(QString()));
            const TResultadoLancamento r = lancar();
            LimparRoteiro();
            if (r == TResultadoLancamento::Lancado) return QString();
            if (r == TResultadoLancamento::LancadoEmParte) return "parte: " + controlador().Falha().Parte;
            EXPECT_EQ(Resultado_Modulo().Lancado, 0) << "a note rolled back is not posted";
            const QString status = controlador().Falha().Status;
            return status.isEmpty() ? QStringLiteral("falhou") : status;
        };
        const auto parcial = [&](const QString& status) {
            if (!status.startsWith("parte: ")) return false;
            const QString chave = Resultado_Modulo().DocumentoLancado;
            EXPECT_EQ(familia, Familia::Automatica);
            EXPECT_EQ(Resultado_Modulo().Lancado, 1);
            EXPECT_EQ(status, "parte: A nota de transferência " + chave + " e a sua pré-entrada na filial 2");
            const QString nota = QString::number(chave.mid(6, 8).toInt());
            EXPECT_EQ(q("select count(*) from estlct1t where lct_fg=1 and lct_nota=" + nota), "1");
            EXPECT_EQ(q("select count(*) from estlct1c where lct_fg=2 and lct_tipo=8 and lct_nota=" + nota),
                      "1");
            mrqtest::restaurarSaldos("nota");
            return true;
        };
        const notateste::FalhasEmSequencia r = notateste::FalharCadaComando(
            postar, [] { mrqtest::restaurarSaldos("nota"); }, parcial, armar);
        EXPECT_GT(r.Comandos, 40);
        std::printf("[ failures ] family %d: %d statements, %d absorbed (%s), %d after the hand-over\n",
                    static_cast<int>(familia), r.Comandos, static_cast<int>(r.Absorvidas.size()),
                    qPrintable(r.Absorvidas.join(", ")), r.Parciais);
        mrqtest::restaurarSaldos("nota");
        return r;
    }

    const QDateTime kQuando{QDate(2026, 12, 12), QTime(10, 20, 30)};
    std::vector<TResultadoLancamento> vistoAposTransacao;
    TServicosLancamento servicos_;
    static inline std::unique_ptr<mrqservices::ServidorCentralSeq> central_;
};

// Each family posts its note whole: the header of its side with its lines, the result record
// naming it, the run's log, and the screen's hook told once that it was committed.
TEST_F(LancamentoNotaTeste, CadaFamiliaLancaSuaNota) {
    struct Caso {
        const char* nome;
        Familia familia;
        const char* notas;               // transfer side, entry side, sale side: how many more
        std::function<QString()> chave;  // the identification the result names
    };
    const Caso casos[] = {
        {"transfer", Familia::Transferencia, "1|0|0",
         [] {
             return "000101" + q("select max(lct_nota) from estlct1t where lct_fg=1").rightJustified(8, '0');
         }},
        {"sale side: customer return", Familia::Retorno, "0|0|1",
         [] {
             TReg_ChaveVenda c;
             c.FG = 1;
             c.Operacao = TOperacaoVenda::RetornoCliente;
             c.Nota = q("select max(lct_nota) from estlct1v where lct_nota<>500").toInt();
             c.Serie = "--";
             return TClass_Venda::Get_ChaveNota(c);
         }},
        {"purchase side: losses", Familia::Perdas, "0|1|0", [] { return QString(); }},
        {"automatic transfer", Familia::Automatica, "1|1|0",
         [] {
             return "000101" + q("select max(lct_nota) from estlct1t where lct_fg=1").rightJustified(8, '0');
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        novaEntrada(c.familia);
        LimparTranscricao();
        confirmar(c.familia);
        const QStringList antes = notas().split('|');
        ASSERT_EQ(lancar(), TResultadoLancamento::Lancado) << controlador().Falha().Status.toStdString();
        const QStringList depois = notas().split('|');
        QStringList mais;
        for (int i = 0; i < 3; ++i) mais << QString::number(depois[i].toInt() - antes[i].toInt());
        EXPECT_EQ(mais.join('|'), c.notas);
        EXPECT_EQ(Resultado_Modulo().Lancado, 1);
        EXPECT_EQ(Resultado_Modulo().DocumentoLancado, c.chave());
        EXPECT_EQ(controlador().Execucoes(), 1);
        EXPECT_EQ(vistoAposTransacao, std::vector<TResultadoLancamento>{TResultadoLancamento::Lancado});
        EXPECT_EQ(controlador().NotaLancada().Itens, &estado.Itens());
        EXPECT_TRUE(logHost().contains("Processar - Finally - Transacao=1-Commit"));
        EXPECT_EQ(textos(),
                  pedeConfirmacao(c.familia) ? QStringList{"Confirma o processamento?"} : QStringList{});
        EXPECT_FALSE(Em_Transacao());
    }
    // The automatic transfer's exit note, under the transfer CFOP, and its pre-entry in branch 2
    // with the exit note's number and lines under the entry CFOP.
    const QString nota = q("select max(lct_nota) from estlct1t where lct_fg=1");
    EXPECT_EQ(
        q("select concat_ws('|', lct_nat_oper, lct_vlr_nota, lct_fg_orig) from estlct1t where lct_fg=1 and "
          "lct_nota=" +
          nota),
        "5152|62.10|2");
    EXPECT_EQ(
        q("select group_concat(lct_cfop order by lct_seq) from estlct2c where lct_fg=2 and lct_tipo=8 and "
          "lct_nota=" +
          nota),
        "1409,1152,1152");
    // Its cash-diary entry, written by the controller itself: no seam was filled.
    EXPECT_EQ(q("select concat_ws('|', lct_complem, lct_vlr_lctos) from scclct2 where lct_pedido=" + nota),
              "TRANSF MERC - |62.10");
}

// A transfer line under another CFOP than its note (the sunscreen goes under ST's 5409 in a 5152
// transfer) keeps it in its tax records, as in its tax row: the NF-e reads the line's CFOP there.
TEST_F(LancamentoNotaTeste, LinhaDaTransferenciaGuardaSeuCFOP) {
    preparar(Familia::Transferencia);
    ASSERT_EQ(lancar(), TResultadoLancamento::Lancado) << controlador().Falha().Status.toStdString();
    const QString nota = q("select max(lct_nota) from estlct1t where lct_fg=1");
    EXPECT_EQ(q("select lct_nat_oper from estlct1t where lct_fg=1 and lct_nota=" + nota), "5152");
    EXPECT_EQ(
        q("select group_concat(lct_cfop order by lct_seq) from estlct3t where lct_fg=1 and lct_nota=" + nota),
        "5409,5152,5152");
    EXPECT_EQ(q("select group_concat(lct_cfop_lcto order by lct_seq) from lctcfop where lct_fg=1 and "
                "lct_base_oper=2 and lct_nota=" +
                nota),
              "5409,5152,5152");
}

// A customer return posted through the controller, naming its sale 502 (five dipyrone, and the
// refrigerated counter sold as a fixed asset now held by branch 2): the note with its lines, tax
// rows and tax records, the sale's payment split and returned counts, stock and lot back, each
// line's PIS/COFINS adjustment with its text and values, and the counter's movement out removed
// and the counter back in the branch.
TEST_F(LancamentoNotaTeste, RetornoDaVendaGravaAjusteEDevolvePatrimonio) {
    mrqtest::execSql(
        "insert into estlct1v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_cod_vend, lct_empresa, "
        "lct_cod_cliente, "
        "lct_dt_emissao, lct_nat_oper, lct_vlr_nota, lct_mod_pgto, lct_hora, lct_grupo, lct_conta) values "
        "(1, 8, 502, '--', 2, 1, 7, '2026-12-01', 5102, 4215.50, 1, '09:00:00', 1, 2);"
        "insert into estlct2v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo, lct_qtde, "
        "lct_vlr_total) "
        "values (1, 8, 502, '--', 1, 1001, 5, 15.50), (1, 8, 502, '--', 2, 1006, 1, 4200.00);"
        "insert into estlct3v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_cst, lct_pis_base, "
        "lct_pis_aliq, "
        "lct_pis_cst, lct_cofins_base, lct_cofins_aliq, lct_cofins_cst) values (1, 8, 502, '--', 1, '0', "
        "15.50, 1.65, "
        "'1', 15.50, 7.6, '1'), (1, 8, 502, '--', 2, '0', 4200, 1.65, '1', 4200, 7.6, '1');"
        "insert into estlct9v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_entr_dinheiro, lct_entr_cheque, "
        "lct_entr_cartao, lct_ch_troco, lct_ch_nr) values (1, 8, 502, '--', 4215.50, 0, 0, 0, 0);"
        "insert into patmov (mov_codigo, mov_tipo_mov, mov_destinatario, mov_nota, mov_serie, mov_data) "
        "values "
        "(1006, 2, 'CLIENTE DEMO', 502, '--', '2026-12-01');"
        "insert into lctcfop (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, "
        "lct_codigo_participante, "
        "lct_cfop_lcto, lct_origem_mercadoria, lct_cst_csosn) values (1, 0, 8, 502, '--', 1, 0, 5102, 0, 0),"
        " (1, 0, 8, 502, '--', 2, 0, 5102, 0, 0);"
        "insert into lcticms (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, "
        "lct_codigo_participante, "
        "lct_valor_bc, lct_perc, lct_valor_icms) values (1, 0, 8, 502, '--', 1, 0, 15.50, 18.0000, 2.79),"
        " (1, 0, 8, 502, '--', 2, 0, 4200.00, 18.0000, 756.00);"
        "update patcad set cad_filial=2 where cad_codigo=1006;"
        "update scfemp set scf_enquadramento=1 where scf_fg=1");
    ParametrosHost::Definir(P::VersaoBanco, "1.0.138.5");
    retornoDaVenda(502);
    TEntradaVenda& e = dados.Entrada;
    e.ParteRegistro.Nome = "CLIENTE DEMO";
    linha("1001", 2, "3.10", lote("DP2401A", 2), 0, 1);
    linha("1006", 1, "4200.00", QString(), 0, 2);
    // A sale-side line names its maker; the demo's counter has none.
    estado.Itens().Item(1).Produto.Laboratorio = 9;
    e.CFOPCaixa = caixa.itens.value(0).left(4).toInt();
    e.ValorNota = e.Bruto = estado.Itens().Bruto();
    e.TemVendaRetornada = true;
    e.VendaRetornada = mrqtest::vendaM1(502);
    const QString estoque =
        q("select group_concat(cad_qtde_estoque order by cad_codigo) from estcad1 "
          "where cad_fg=1 and cad_codigo in (1001, 1006)");
    const auto limpar = qScopeGuard([] {
        mrqtest::execSql(
            "delete from estlct1v where lct_nota=502 and lct_tipo=8; delete from estlct2v where lct_nota=502 "
            "and "
            "lct_tipo=8; delete from estlct3v where lct_nota=502 and lct_tipo=8; delete from estlct9v where "
            "lct_nota=502 and lct_tipo=8; delete from lctcfop where lct_nota=502 and lct_tipo=8;"
            "delete from lcticms where lct_nota=502 and lct_tipo=8;"
            "delete from vdainf2 where vda_nota=502; delete from patmov;"
            "update patcad set cad_filial=1 where cad_codigo=1006;"
            "update scfemp set scf_enquadramento=3 where scf_fg=1");
    });

    confirmar(Familia::Retorno);
    ASSERT_EQ(lancar(), TResultadoLancamento::Lancado) << controlador().Falha().Status.toStdString();
    EXPECT_FALSE(Em_Transacao());
    const TReg_CapaVenda& capa = controlador().CapaVenda();
    const int tipo = TClass_Venda::Get_NumTipo(TOperacaoVenda::RetornoCliente);
    ASSERT_EQ(capa.Operacao, TOperacaoVenda::RetornoCliente);
    const QString chave = QString(" lct_fg=1 and lct_tipo=%1 and lct_nota=%2").arg(tipo).arg(capa.Nota);
    EXPECT_EQ(Resultado_Modulo().DocumentoLancado, TClass_Venda::Get_ChaveNota(capa));
    EXPECT_EQ(q("select concat_ws('|', lct_cod_vend, lct_empresa, lct_cod_cliente, lct_vlr_nota, lct_grupo, "
                "lct_conta) from estlct1v where" +
                chave),
              "2|1|7|4206.20|3|1");
    EXPECT_EQ(
        q("select group_concat(concat_ws(':', lct_seq, lct_codigo, lct_qtde, lct_vlr_total) order by lct_seq "
          "separator ' ') from estlct2v where" +
          chave),
        "1:1001:2:6.20 2:1006:1:4200.00");
    EXPECT_EQ(q("select count(*) from estlct3v where" + chave), "2");
    EXPECT_EQ(q("select count(*) from lctcfop where lct_base_oper=0 and" + chave), "2");
    EXPECT_EQ(q("select concat_ws('|', lct_entr_dinheiro, lct_grupo_dev, lct_conta_dev) from estlct9v where" +
                chave),
              "4215.50|1|2")
        << "the sale's payment split with its accounts";
    EXPECT_EQ(q("select group_concat(concat_ws(':', vda_seq, vda_produto, vda_str_info) order by vda_seq "
                "separator ' ') from vdainf2 where vda_nota=502 and vda_operacao=4"),
              "1:1001:2 2:1006:1")
        << "what came back of each sale line";
    EXPECT_EQ(q("select group_concat(cad_qtde_estoque order by cad_codigo) from estcad1 where cad_fg=1 and "
                "cad_codigo in (1001, 1006)"),
              QString("%1,%2").arg(estoque.split(',')[0].toInt() + 2).arg(estoque.split(',')[1].toInt() + 1));
    EXPECT_EQ(q("select concat_ws('|', mov_lote, mov_qtde_lote) from lotmov where mov_nota=" +
                QString::number(capa.Nota) + " and mov_tipo=" + QString::number(tipo)),
              "DP2401A|2");
    // The adjustments: the share of each sale line that came back, under the sale's rates.
    const QString historico = QString("Venda:502----01/12/2026, Devolução:%1----12/12/2026").arg(capa.Nota);
    EXPECT_EQ(
        mrqtest::queryColumn(
            "select concat_ws('|', lct_seq, lct_codigo, lct_tipo_contrib, lct_tipo_ajuste, lct_cod_ajuste, "
            "lct_historico, lct_vlr_liquido, lct_base_pis, lct_aliq_pis, lct_vlr_ajuste_pis, "
            "lct_base_cofins, "
            "lct_aliq_cofins, lct_vlr_ajuste_cofins) from estlct4v where" +
            chave + " order by lct_seq"),
        (QStringList{
            "1|1001|101|0|06|" + historico + "|6.20|6.20|1.6500|0.10|6.20|7.6000|0.47",
            "2|1006|101|0|06|" + historico + "|4200.00|4200.00|1.6500|69.30|4200.00|7.6000|319.20"}));
    // The counter is the branch's again, its movement out gone.
    EXPECT_EQ(q("select count(*) from patmov where mov_codigo=1006"), "0");
    EXPECT_EQ(q("select cad_filial from patcad where cad_codigo=1006"), "1");
}

// The prescriptions of a sale are cancelled by the return that brings the last of it back: sale 503
// sold two dipyrone; the first return takes one and leaves them active, the second takes the other
// and cancels them. Another sale's prescription stays as it was.
TEST_F(LancamentoNotaTeste, RetornoDaVendaInteiraCancelaAsReceitas) {
    mrqtest::execSql(
        "insert into estlct1v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_cod_vend, lct_empresa, "
        "lct_cod_cliente, lct_dt_emissao, lct_nat_oper, lct_vlr_nota, lct_mod_pgto, lct_hora, lct_grupo, "
        "lct_conta) values (1, 8, 503, '--', 2, 1, 7, '2026-12-01', 5102, 6.20, 1, '09:00:00', 1, 2);"
        "insert into estlct2v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo, lct_qtde, "
        "lct_vlr_total) values (1, 8, 503, '--', 1, 1001, 2, 6.20);"
        "insert into estlct3v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_cst, lct_pis_base, "
        "lct_pis_aliq, lct_pis_cst, lct_cofins_base, lct_cofins_aliq, lct_cofins_cst) values "
        "(1, 8, 503, '--', 1, '0', 6.20, 1.65, '1', 6.20, 7.6, '1');"
        "insert into estlct9v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_entr_dinheiro, lct_entr_cheque, "
        "lct_entr_cartao, lct_ch_troco, lct_ch_nr) values (1, 8, 503, '--', 6.20, 0, 0, 0, 0);"
        "insert into lctcfop (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, "
        "lct_codigo_participante, lct_cfop_lcto, lct_origem_mercadoria, lct_cst_csosn) values "
        "(1, 0, 8, 503, '--', 1, 0, 5102, 0, 0);"
        "insert into lcticms (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, "
        "lct_codigo_participante, lct_valor_bc, lct_perc, lct_valor_icms) values "
        "(1, 0, 8, 503, '--', 1, 0, 6.20, 18.0000, 1.12)");
    const QString receitas = TClass_Venda::Get_ChaveNota(mrqtest::vendaM1(503));
    const QString outra = TClass_Venda::Get_ChaveNota(mrqtest::vendaM1(500));
    mrqtest::execSql(QString("insert into psirec (rec_chave_venda, rec_receita) values ('%1', 'RX-1'), "
                             "('%1', 'RX-2'), ('%2', 'RX-9')")
                         .arg(receitas, outra));
    const auto limpar = qScopeGuard([] {
        mrqtest::execSql(
            "delete from estlct1v where lct_nota=503 and lct_tipo=8; delete from estlct2v where lct_nota=503 "
            "and lct_tipo=8; delete from estlct3v where lct_nota=503 and lct_tipo=8; delete from estlct9v "
            "where lct_nota=503 and lct_tipo=8; delete from lctcfop where lct_nota=503 and lct_tipo=8;"
            "delete from lcticms where lct_nota=503 and lct_tipo=8; delete from vdainf2 where vda_nota=503;"
            "delete from psirec");
        mrqtest::restaurarSaldos("nota");
    });
    for (const char* situacao : {"0,0", "1,1"}) {
        SCOPED_TRACE(situacao);
        estado.Free_CreatePtr();
        mrqtest::novaEntradaLancamento(estado);
        lancamento.reset();
        retornoDaVenda(503);
        linha("1001", 1, "3.10", lote("DP2401A", 1), 0, 1);
        TEntradaVenda& e = dados.Entrada;
        e.CFOPCaixa = caixa.itens.value(0).left(4).toInt();
        e.ValorNota = e.Bruto = estado.Itens().Bruto();
        e.TemVendaRetornada = true;
        e.VendaRetornada = mrqtest::vendaM1(503);
        confirmar(Familia::Retorno);
        ASSERT_EQ(lancar(), TResultadoLancamento::Lancado) << controlador().Falha().Status.toStdString();
        EXPECT_EQ(q("select group_concat(rec_situacao order by rec_receita) from psirec where "
                    "rec_chave_venda='" +
                    receitas + "'"),
                  situacao);
    }
    EXPECT_EQ(q("select rec_situacao from psirec where rec_receita='RX-9'"), "0");
}

// The card service's controller as the screen's partial cancellation leaves it in the run: the
// sale's mark pending. It writes down the marks removed and its own end.
class VexoPendente final : public IControleVexoZarivov {
public:
    VexoPendente(QStringList& removidas, bool& liberado) : removidas_(removidas), liberado_(liberado) {}
    ~VexoPendente() override { liberado_ = true; }
    bool GetDadosVenda(const TReg_ChaveNotaVenda&, QString&, std::int32_t&, int) override { return false; }
    bool CancelarTransacoesPendentes(const TReg_ChaveNotaVenda&) override { return true; }
    const TPARADM* RetrievePARADM(std::unique_ptr<TKeyPARADM>) override { return nullptr; }
    const TPARADM1* RetrievePARADM1(std::unique_ptr<TKeyPARADM1>) override { return nullptr; }
    bool SelecionarAdministradora(std::unique_ptr<TPARADM>, std::unique_ptr<TPARADM1>) override {
        return false;
    }
    bool CancelarProdTrans(std::int32_t, std::vector<std::unique_ptr<TLcCancProd>>) override { return false; }
    QString GetMensagem() override { return QString(); }
    QString GetMensagemComunicacao() override { return QString(); }
    void AdicionarPendencia(const TReg_ChaveNotaVenda&, int, const QString&, std::int32_t,
                            const QString&) override {}
    void RemoverPendencia(const TReg_ChaveNotaVenda& venda, int operacao) override {
        removidas_ << QString("%1/%2/%3:%4").arg(venda.FG).arg(venda.Nota).arg(venda.Serie).arg(operacao);
    }
    bool Pendente() const override { return true; }

private:
    QStringList& removidas_;
    bool& liberado_;
};

// The partners of a return chosen from its sale are cancelled by the run itself once the return is
// committed, without a screen: the card service's pending mark of the sale goes and the Orizon
// programme is asked about the sale. A rolled-back return, or one not chosen from its sale, leaves
// the mark; the card controller ends with the run either way.
TEST_F(LancamentoNotaTeste, CancelamentosDosParceirosDepoisDoCommit) {
    using R = TResultadoLancamento;
    struct Caso {
        const char* nome;
        bool porVenda;
        int falharComando;  // 0 none, else the statement of the run that fails
        R resultado;
        QStringList removidas;
        bool orizon;
    };
    const Caso casos[] = {
        {"committed", true, 0, R::Lancado, {"1/500/--:1"}, true},
        {"rolled back", true, 8, R::Falhou, {}, false},
        {"not chosen from its sale", false, 0, R::Lancado, {}, false},
    };
    // The return links to the sale's paper model; what came back of the sale is forgotten after
    // each case.
    mrqtest::execSql(
        "insert into parmodnf (mod_id, mod_tipo_documento, mod_descricao, mod_modelo_livro, "
        "mod_especie_livro, mod_modelo_sintegra, mod_modelo_sped) values (1, 1, 'Nota Fiscal', '01', 'NF', "
        "'01', '01')");
    const auto limpar = qScopeGuard([this] {
        tela.Contexto.RetornoPorVenda = false;
        mrqtest::execSql("delete from parmodnf where mod_id=1");
    });
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        tela.Contexto.RetornoPorVenda = false;
        novaEntrada(Familia::Retorno);
        tela.Contexto.RetornoPorVenda = c.porVenda;
        dados.Entrada.TemVendaRetornada = true;
        dados.Entrada.VendaRetornada = mrqtest::vendaM1(500);
        QFile::remove(Host_ArquivoLog());
        QStringList removidas;
        bool liberado = false;
        TEstadoParceirosVenda& parceiros = controlador().Parceiros();
        parceiros.VexoZarivov = std::make_unique<VexoPendente>(removidas, liberado);
        parceiros.VendaCartao = TReg_ChaveNotaVenda{1, TOperacaoVenda::VendaFormularioM1, 500, "--"};
        if (c.falharComando) Host_FalharComando(c.falharComando);
        confirmar(Familia::Retorno);
        // A step that fails inside the transaction is raised to the caller after the rollback.
        R r = R::Falhou;
        try {
            r = lancar();
        } catch (const std::exception&) {
        }
        EXPECT_EQ(r, c.resultado) << controlador().Falha().Status.toStdString();
        Host_FalharComando(0);
        EXPECT_EQ(vistoAposTransacao, std::vector<R>{c.resultado}) << "the run reached its transaction's end";
        EXPECT_EQ(removidas, c.removidas);
        EXPECT_TRUE(liberado);
        EXPECT_EQ(parceiros.VexoZarivov, nullptr);
        // The sale has no Orizon data: the programme is asked and nothing is sent.
        EXPECT_EQ(logHost().contains("PBMOrizon_Cancelamento - IsVendaOrizon=False"), c.orizon);
        EXPECT_EQ(logHost().contains("PBMOrizon_Cancelamento - Fim=True"), c.orizon);
        mrqtest::execSql("delete from vdainf2 where vda_nota=500 and vda_operacao=4");
        mrqtest::restaurarSaldos("nota");
    }
}

// Each statement of each family's posting fails in turn through the controller: nothing of the note
// is left in any table and the result record says nothing was posted; after the automatic
// transfer's hand-over the exit note and its pre-entry stay, and the run says exactly that.
TEST_F(LancamentoNotaTeste, CadaComandoDeCadaFamiliaFalhaEmSuaVez) {
    for (Familia familia : {Familia::Transferencia, Familia::Retorno, Familia::Perdas, Familia::Automatica}) {
        const notateste::FalhasEmSequencia r = falharCadaComando(familia, Host_FalharComando);
        EXPECT_EQ(r.Parciais > 0, familia == Familia::Automatica);
    }
}

// The connection is lost at each statement in turn, once the server answered it or as soon as it
// was sent: before the commit the server undid the transaction, and the run fails with nothing
// left; a commit whose answer was lost is looked up by the note's header, and the note is posted
// once when it landed. After the automatic transfer's hand-over the exit note and its pre-entry
// stay, as with a server error; the usage statistics then follow the run's last commit in a
// transaction of their own, and losing them leaves the note posted.
TEST_F(LancamentoNotaTeste, ConexaoPerdidaEmCadaComando) {
    const QStringList estatisticas = {"start transaction", "select date_format(now(), '%Y-%m-%d",
                                      "update scfest1 set", "commit"};
    for (const bool respondido : {true, false}) {
        SCOPED_TRACE(respondido ? "answer lost" : "dropped when sent");
        for (Familia familia : {Familia::Transferencia, Familia::Automatica}) {
            const notateste::FalhasEmSequencia r = falharCadaComando(
                familia, [respondido](int n) { return Host_PerderResposta(n, respondido); });
            // Dropped as it was sent, a commit may or may not have landed; either is told as it is.
            for (const QString& a : r.Absorvidas) {
                EXPECT_TRUE(a == "commit" || (familia == Familia::Automatica && estatisticas.contains(a)))
                    << a.toStdString() << ": only a commit, or the statistics after it, end posted";
            }
            // How many times the walk meets a commit is not fixed: on a busy machine a run was seen to
            // send one statement more, and the walk then met the same commit twice, or stepped over it.
            EXPECT_EQ(r.Parciais > 0, familia == Familia::Automatica);
        }
    }
}

// The posting process is killed at each statement in turn, before the statement leaves: the server
// undoes what the process had not committed. Afterwards the database holds either nothing of the
// note or the whole note (killed after its commit), never a part of it, and no counter moved
// without its note.
TEST_F(LancamentoNotaTeste, ProcessoMortoEmCadaComando) {
    preparar(Familia::Transferencia);
    const QMap<QString, QString> antes = notateste::Retrato();
    const QString notasAntes = notas();
    const QString gel = estoqueGel();
    int inteiras = 0, nenhuma = 0;
    for (int alvo = 1; alvo < 1000; ++alvo) {
        SCOPED_TRACE("statement " + std::to_string(alvo));
        // The child connects by itself: a connection shared across a fork would mix statements.
        Host_Finalizar();
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            definirParametros();
            int enviados = 0;
            Host_SetGanchoComando([&](const Host_Comando&) {
                if (++enviados == alvo) std::raise(SIGKILL);
            });
            bool lancada = false;
            try {
                lancada = lancar() == TResultadoLancamento::Lancado;
                if (!lancada) std::fprintf(stderr, "%s\n", qPrintable(controlador().Falha().Status));
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s\n", e.what());
            }
            // No exit handlers: they would drop the parent's database.
            std::_Exit(lancada ? 0 : 1);
        }
        int estado = 0;
        ASSERT_EQ(waitpid(pid, &estado, 0), pid);
        if (WIFEXITED(estado)) {
            // Beyond the last statement: the posting ran whole.
            EXPECT_EQ(WEXITSTATUS(estado), 0) << "the posting ran to its end and failed";
            EXPECT_GT(alvo, 40);
            const QStringList a = notasAntes.split('|'), d = notas().split('|');
            EXPECT_EQ(d[0].toInt() - a[0].toInt(), 1);
            EXPECT_EQ(estoqueGel().toInt(), gel.toInt() - 3);
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(estado));
        if (notateste::Retrato() == antes) {
            ++nenhuma;
            continue;
        }
        // Killed after the commit: the whole note, its three lines and the stock they moved.
        ++inteiras;
        const QStringList a = notasAntes.split('|'), d = notas().split('|');
        EXPECT_EQ(d[0].toInt() - a[0].toInt(), 1);
        const QString nota = q("select max(lct_nota) from estlct1t where lct_fg=1");
        EXPECT_EQ(q("select count(*) from estlct2t where lct_fg=1 and lct_nota=" + nota), "3");
        EXPECT_EQ(estoqueGel().toInt(), gel.toInt() - 3);
        mrqtest::restaurarSaldos("nota");
        ASSERT_EQ(notateste::Retrato(), antes);
    }
    std::printf("[ killed ] %d times with nothing left, %d after the commit with the whole note\n", nenhuma,
                inteiras);
    EXPECT_GT(nenhuma, 40);
    mrqtest::restaurarSaldos("nota");
    EXPECT_FALSE(Em_Transacao());
}

// A failure after the automatic transfer's hand-over (the run's last commit) is not success: the
// run answers that the exit note and its pre-entry were committed and the rest rolled back, names
// them in its message and its log, the result record says exactly that note was posted, and the
// screen's hook hears the same. The usage statistics, which follow that commit, are not written.
TEST_F(LancamentoNotaTeste, FalhaDepoisDaEntregaNaoEhSucesso) {
    preparar(Familia::Automatica);
    const QString usos = q("select ifnull(sum(est_ocorrencia), 0) from scfest1");
    bool falhou = false;
    int commits = 0;  // the hand-over's, then the run's last
    Host_SetGanchoComando([&](const Host_Comando& c) {
        if (!falhou && c.texto() == QLatin1String("commit") && ++commits == 2) {
            Host_FalharComando(1);
            falhou = true;
        }
    });
    EXPECT_EQ(lancar(), TResultadoLancamento::LancadoEmParte);
    ASSERT_TRUE(falhou);
    const QString nota = q("select max(lct_nota) from estlct1t where lct_fg=1");
    const QString chave = "000101" + nota.rightJustified(8, '0');
    const TFalhaLancamento& f = controlador().Falha();
    EXPECT_EQ(f.Parte, "A nota de transferência " + chave + " e a sua pré-entrada na filial 2");
    EXPECT_TRUE(f.MensagemParte.contains(f.Parte + " já foi gravada")) << f.MensagemParte.toStdString();
    ASSERT_TRUE(f.Excecao);
    try {
        std::rethrow_exception(f.Excecao);
    } catch (const std::exception& e) {
        const auto* db = dynamic_cast<const EZSQLException*>(&e);
        ASSERT_NE(db, nullptr) << e.what();
        EXPECT_EQ(db->ErrorCode(), Host_kErroSimulado) << e.what();
    }
    EXPECT_TRUE(logHost().contains("Processar - Lançamento incompleto: gravado " + f.Parte));
    EXPECT_EQ(Resultado_Modulo().Lancado, 1);
    EXPECT_EQ(Resultado_Modulo().DocumentoLancado, chave);
    EXPECT_EQ(vistoAposTransacao, std::vector<TResultadoLancamento>{TResultadoLancamento::LancadoEmParte});
    EXPECT_EQ(q("select count(*) from estlct1c where lct_fg=2 and lct_tipo=8 and lct_nota=" + nota), "1");
    EXPECT_EQ(q("select ifnull(sum(est_ocorrencia), 0) from scfest1"), usos)
        << "what followed was rolled back";
    EXPECT_FALSE(Em_Transacao());
}

// A posted note keeps its note type in "mrq415.ini" for the next entry, only while the user may
// choose the type; a posting that fails keeps nothing.
TEST_F(LancamentoNotaTeste, TipoDaNotaLembradoParaAProxima) {
    struct Caso {
        const char* nome;
        bool escolhivel;
        bool falha;
        const char* ini;  // the file after the posting
    } casos[] = {
        {"chosen type remembered", true, false, "[TIPO_NOTA]\r\nINDEX=1\r\n"},
        {"box disabled", false, false, "[TIPO_NOTA]\r\nINDEX=3\r\n"},
        {"posting failed", true, true, "[TIPO_NOTA]\r\nINDEX=3\r\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        estado.Free_CreatePtr();
        mrqtest::novaEntradaLancamento(estado);
        lancamento.reset();
        preparar(Familia::Transferencia);
        mrqtest::escreverPrograma("mrq415.ini", "[TIPO_NOTA]\r\nINDEX=3\r\n");
        estado.ContextoTributacao.TipoNota = 1;
        estado.TipoNotaEscolhivel = c.escolhivel;
        if (c.falha)
            Host_SetGanchoComando([](const Host_Comando& comando) {
                if (comando.texto().startsWith(QLatin1String("update scfest1"))) Host_FalharComando(1);
            });
        const TResultadoLancamento r = [&] {
            try {
                return lancar();
            } catch (const std::exception&) {
                return TResultadoLancamento::Falhou;
            }
        }();
        Host_SetGanchoComando({});
        EXPECT_EQ(r, c.falha ? TResultadoLancamento::Falhou : TResultadoLancamento::Lancado);
        EXPECT_EQ(mrqtest::lerPrograma("mrq415.ini"), QString::fromLatin1(c.ini));
        LimparTranscricao();
        mrqtest::restaurarSaldos("nota");
    }
    QFile::remove(mrqtest::arquivoPrograma("mrq415.ini"));
}

// Another terminal on the same rows (a deadlock, a lock wait time-out) before anything was
// committed: the whole posting is rolled back and run again, without a word to the user, up to
// three runs in all; any other failure and the last conflict stop it with nothing posted. After the
// automatic transfer's hand-over nothing is run again: what was committed is not posted twice.
TEST_F(LancamentoNotaTeste, ConflitoComOutroTerminalRefazOLancamentoInteiro) {
    struct Caso {
        const char* nome;
        Familia familia;
        int falhas;  // first runs that meet the conflict
        int codigo;
        int execucoes;
        const char* resultado;  // "posted", "raised" or "partly"
    };
    const Caso casos[] = {
        {"deadlock once", Familia::Transferencia, 1, 1213, 2, "posted"},
        {"lock wait twice", Familia::Transferencia, 2, 1205, 3, "posted"},
        {"conflicts beyond the bound", Familia::Transferencia, 3, 1213, 3, "raised"},
        {"another failure", Familia::Transferencia, 1, 1062, 1, "raised"},
        {"after the hand-over", Familia::Automatica, 1, 1213, 1, "partly"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        estado.Free_CreatePtr();
        mrqtest::novaEntradaLancamento(estado);
        lancamento.reset();
        QFile::remove(Host_ArquivoLog());
        preparar(c.familia);
        TLancamentoNota& l = controlador();
        // The conflict meets the run's last commit, when the whole note is written (for the
        // automatic transfer, after its hand-over).
        int vezes = 0;
        bool ultimoPasso = false;
        const Host_GanchoLog logAnterior =
            Host_SetGanchoLog([&](const QString& texto, const QString&, const QString&) {
                if (texto == QLatin1String("Processar - Transacao")) ultimoPasso = true;
            });
        Host_SetGanchoComando([&](const Host_Comando& comando) {
            if (comando.texto() != "commit" || !ultimoPasso) return;
            ultimoPasso = false;
            if (++vezes <= c.falhas) throw EZSQLException(QStringLiteral("conflito"), c.codigo);
        });
        const auto semGancho = qScopeGuard([&] {
            Host_SetGanchoComando({});
            Host_SetGanchoLog(logAnterior);
        });
        const QString antes = notas();
        const QString gel = estoqueGel();
        LimparTranscricao();
        QString resultado;
        try {
            const TResultadoLancamento r = lancar();
            resultado = r == TResultadoLancamento::Lancado  ? "posted"
                        : r == TResultadoLancamento::Falhou ? "failed"
                                                            : "partly";
        } catch (const EZSQLException& e) {
            resultado = "raised";
            EXPECT_EQ(e.ErrorCode(), c.codigo);
        }
        EXPECT_EQ(resultado, c.resultado);
        EXPECT_EQ(l.Execucoes(), c.execucoes);
        EXPECT_EQ(textos(), QStringList{}) << "the reruns are invisible";
        EXPECT_EQ(logHost().count("Processar - Conflito com outro terminal"), c.execucoes - 1);
        const QStringList a = antes.split('|'), d = notas().split('|');
        const int novas = d[0].toInt() - a[0].toInt();
        EXPECT_EQ(novas, resultado == "raised" ? 0 : 1) << "posted once at most";
        EXPECT_EQ(estoqueGel().toInt(), gel.toInt() - 3 * novas) << "the stock moved once per posted note";
        EXPECT_FALSE(Em_Transacao());
        mrqtest::restaurarSaldos("nota");
    }
}

// A real deadlock: another terminal has written much and holds the gel's stock row; when the
// posting is about to move that stock, the other terminal asks for the transfer counter the posting
// holds. The server undoes the lighter transaction, the posting's; the controller runs it again
// and the note is posted once, without any message.
TEST_F(LancamentoNotaTeste, DeadlockRealComOutroTerminal) {
    preparar(Familia::Transferencia);
    mrqtest::execSql("create table if not exists peso_outro_terminal (n int) engine=innodb");
    mrqtest::OutraConexao outro;
    outro.exec("start transaction");
    outro.exec("insert into peso_outro_terminal select seq from seq_1_to_20000");
    outro.exec("select cad_qtde_estoque from estcad1 where cad_fg=1 and cad_codigo=1007 for update");
    std::thread terminal;
    std::atomic<bool> esperando{false};
    QString erroOutro;
    bool armado = true;
    Host_SetGanchoComando([&](const Host_Comando& c) {
        const QString t = c.texto();
        if (!armado || !t.startsWith(QLatin1String("update estcad1")) || !t.contains(QLatin1String("1007")))
            return;
        armado = false;
        terminal = std::thread([&] {
            esperando = true;
            try {
                outro.exec("select seq_ult_transf from scfseq2 where seq_fg=1 for update");
            } catch (const std::exception& e) {
                erroOutro = QString::fromUtf8(e.what());
            }
            outro.exec("rollback");
        });
        while (!esperando) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    const QString antes = notas();
    const QString gel = estoqueGel();
    const TResultadoLancamento r = lancar();
    if (terminal.joinable()) terminal.join();
    Host_SetGanchoComando({});
    mrqtest::execSql("drop table peso_outro_terminal");
    ASSERT_FALSE(armado) << "the posting never moved the gel's stock";
    EXPECT_EQ(r, TResultadoLancamento::Lancado) << controlador().Falha().Status.toStdString();
    EXPECT_EQ(erroOutro, "") << "the other terminal got its row once the posting was undone";
    EXPECT_EQ(controlador().Execucoes(), 2);
    EXPECT_EQ(textos(), QStringList{});
    EXPECT_TRUE(logHost().contains("Processar - Conflito com outro terminal")) << logHost().toStdString();
    EXPECT_TRUE(logHost().contains("conflito de bloqueio no banco de dados")) << "a deadlock, not a time-out";
    const QStringList a = antes.split('|'), d = notas().split('|');
    EXPECT_EQ(d[0].toInt(), a[0].toInt() + 1);
    EXPECT_EQ(estoqueGel().toInt(), gel.toInt() - 3);
    EXPECT_FALSE(Em_Transacao());
}

// The answer to a commit of the run is lost: the note may or may not be in the database. The run
// looks for it by its header once connected again and tells the truth: a commit that landed is a
// posted note (never posted again), one that did not is a failure with nothing left. For the
// automatic transfer, the first commit (the exit note and its pre-entry) and the last.
TEST_F(LancamentoNotaTeste, RespostaDoCommitPerdidaVerificadaPelaNota) {
    struct Caso {
        const char* nome;
        Familia familia;
        int commit;        // which commit of the run loses its answer
        bool chegou;       // the server ran it before the connection was lost
        const char* mais;  // transfer side, entry side, sale side: how many more notes
        TResultadoLancamento resultado;
    };
    using R = TResultadoLancamento;
    const Caso casos[] = {
        {"transfer, landed", Familia::Transferencia, 1, true, "1|0|0", R::Lancado},
        {"transfer, lost", Familia::Transferencia, 1, false, "0|0|0", R::Falhou},
        {"sale side, landed", Familia::Retorno, 1, true, "0|0|1", R::Lancado},
        {"sale side, lost", Familia::Retorno, 1, false, "0|0|0", R::Falhou},
        {"losses, landed", Familia::Perdas, 1, true, "0|1|0", R::Lancado},
        {"losses, lost", Familia::Perdas, 1, false, "0|0|0", R::Falhou},
        {"automatic, hand-over landed", Familia::Automatica, 1, true, "1|1|0", R::Lancado},
        {"automatic, hand-over lost", Familia::Automatica, 1, false, "0|0|0", R::Falhou},
        // The receiving module named no entry: nothing tells whether the rest landed, and the run
        // says only what it knows, that the exit note and its pre-entry are posted.
        {"automatic, last commit landed", Familia::Automatica, 2, true, "1|1|0", R::LancadoEmParte},
        {"automatic, last commit lost", Familia::Automatica, 2, false, "1|1|0", R::LancadoEmParte},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        novaEntrada(c.familia);
        int commits = 0;
        Host_SetGanchoComando([&](const Host_Comando& cmd) {
            if (cmd.texto().trimmed().compare(QLatin1String("commit"), Qt::CaseInsensitive) != 0) return;
            if (++commits != c.commit) return;
            if (c.chegou)
                Host_PerderResposta(1);
            else
                mrqtest::execSql("kill " + QString::number(Host_IdConexao()));
        });
        const QStringList antes = notas().split('|');
        const QString gel = estoqueGel();
        LimparTranscricao();
        confirmar(c.familia);
        TResultadoLancamento r = R::Falhou;
        QString erro;
        try {
            r = lancar();
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
        }
        Host_SetGanchoComando({});
        ASSERT_GE(commits, c.commit);
        EXPECT_EQ(r, c.resultado) << erro.toStdString() << controlador().Falha().Status.toStdString();
        const QStringList depois = notas().split('|');
        QStringList mais;
        for (int i = 0; i < 3; ++i) mais << QString::number(depois[i].toInt() - antes[i].toInt());
        EXPECT_EQ(mais.join('|'), c.mais);
        EXPECT_EQ(Resultado_Modulo().Lancado, c.resultado == R::Falhou ? 0 : 1);
        if (c.resultado == R::LancadoEmParte) {
            const TFalhaLancamento& f = controlador().Falha();
            EXPECT_TRUE(f.Parte.startsWith("A nota de transferência ")) << f.Parte.toStdString();
            ASSERT_TRUE(f.Excecao);
            try {
                std::rethrow_exception(f.Excecao);
            } catch (const std::exception& e) {
                EXPECT_TRUE(isCommitIncerto(e)) << e.what();
            }
            EXPECT_TRUE(f.MensagemParte.contains("não se sabe se ele foi gravado"))
                << f.MensagemParte.toStdString();
            EXPECT_FALSE(f.MensagemParte.contains("desfeito")) << "nobody knows that";
        } else if (c.resultado == R::Falhou) {
            EXPECT_EQ(erro, "Conexão com o banco de dados perdida; a transação foi desfeita")
                << "what the clerk reads is what happened";
            EXPECT_EQ(estoqueGel(), gel) << "no stock moved";
        } else {
            EXPECT_EQ(vistoAposTransacao, std::vector<TResultadoLancamento>{R::Lancado});
            EXPECT_TRUE(logHost().contains("A transação cuja resposta se perdeu foi gravada"));
        }
        EXPECT_EQ(controlador().Execucoes(), 1) << "never run again";
        EXPECT_FALSE(Em_Transacao());
        mrqtest::restaurarSaldos("nota");
    }
}

// The fiscal stage by kind of document: paper notes are their own document; an NF-e (also an M1 of
// an NF-e series) is issued for a transfer-side note and for the sale-side NF-e kinds (agreement
// and customer return, also as M1 of an NF-e series, homologation), and refused for a sale-side
// operation without one (a homologation on an M1); an NFC-e only on a sale-side operation.
TEST_F(LancamentoNotaTeste, EmissorFiscalPorTipoDeDocumento) {
    struct Caso {
        int tipoNota;
        bool nfe;
        int operacao;
        TTipoDocumentoFiscal tipo;
        QString recusa;
    };
    const QString semNFe = Mensagem_NaoDisponivel(QStringLiteral("A NF-e desta operação"));
    const Caso casos[] = {
        {0, false, 0, TTipoDocumentoFiscal::Papel, ""},
        {1, false, 0, TTipoDocumentoFiscal::Papel, ""},
        {0, true, 0, TTipoDocumentoFiscal::NFe, ""},
        {2, false, 0, TTipoDocumentoFiscal::NFe, ""},
        {2, false, 6, TTipoDocumentoFiscal::NFe, ""},
        {2, false, 5, TTipoDocumentoFiscal::NFe, ""},
        {2, false, 9, TTipoDocumentoFiscal::NFe, ""},
        {0, true, 6, TTipoDocumentoFiscal::NFe, ""},
        {0, true, 5, TTipoDocumentoFiscal::NFe, ""},
        {0, true, 9, TTipoDocumentoFiscal::NFe, semNFe},
        {3, false, 11, TTipoDocumentoFiscal::NFCe, ""},
        {3, false, 0, TTipoDocumentoFiscal::NFCe,
         Mensagem_NaoDisponivel(QStringLiteral("A NFC-e desta operação"))},
        {4, false, 12, TTipoDocumentoFiscal::SAT, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.tipoNota).arg(c.operacao).toStdString());
        const TTipoDocumentoFiscal tipo = Tipo_DocumentoFiscal(c.tipoNota, c.nfe);
        EXPECT_EQ(tipo, c.tipo);
        EXPECT_EQ(controlador().Checar_EmissorFiscal(tipo, c.operacao, c.tipoNota), c.recusa);
    }
    EXPECT_FALSE(Em_Transacao());
}

// A posting without a window runs the screen's checks before its transaction: a note mixing return
// CFOPs with others, a losses note of return CFOPs, the return of a sale paid by QR, a return line
// of the forbidden seller, a losses note to another supplier, a lot the branch does not hold and a
// processing the clerk does not confirm are refused before anything is written.
TEST_F(LancamentoNotaTeste, ChecagensDaTelaAntesDaTransacao) {
    // The lines' CFOPs (only the first line's unless `todas`) made return CFOPs; answers the undo.
    const auto cfopsDevolucao = [this](bool todas) -> std::function<void()> {
        QStringList cfops;
        for (const int cfop : estado.CFOPsItens())
            if (!cfops.contains(QString::number(cfop))) cfops << QString::number(cfop);
        EXPECT_GT(cfops.size(), todas ? 0 : 1) << "the lines carry no two CFOPs";
        if (!todas) cfops = cfops.mid(0, 1);
        const QStringList existentes =
            q("select group_concat(cfop_id) from parcfop where cfop_id in (" + cfops.join(',') + ")")
                .split(',');
        mrqtest::execSql("insert into parcfop (cfop_id, cfop_devolucao) values (" + cfops.join(", '1'), (") +
                         ", '1') on duplicate key update cfop_devolucao = '1'");
        return [cfops, existentes] {
            mrqtest::execSql("update parcfop set cfop_devolucao = '0' where cfop_id in (" + cfops.join(',') +
                             ")");
            for (const QString& cfop : cfops)
                if (!existentes.contains(cfop))
                    mrqtest::execSql("delete from parcfop where cfop_id = " + cfop);
        };
    };
    struct Caso {
        const char* nome;
        Familia familia;
        std::function<std::function<void()>()> armar;  // makes the entry one the check refuses
        const char* recusa;
    };
    const Caso casos[] = {
        {"return CFOPs with others", Familia::Transferencia, [&] { return cfopsDevolucao(false); },
         "Itens com CFOP de Devolução não podem ser informados com outros CFOPs na mesma nota fiscal."},
        {"losses of return CFOPs", Familia::Perdas, [&] { return cfopsDevolucao(true); },
         "Não é permitido utilizar CFOP de devolução em operação de saída por perdas."},
        {"return of a sale paid by QR", Familia::Retorno,
         [] {
             // The demo's sale 500 is paid in cash (modality 1 of branch 1).
             mrqtest::execSql(
                 "update parcmp set cmp_tecnologia_pagamento = 2 where cmp_fg = 1 and cmp_mod_pgto = 1");
             return std::function<void()>([] {
                 mrqtest::execSql(
                     "update parcmp set cmp_tecnologia_pagamento = 0 where cmp_fg = 1 and cmp_mod_pgto = 1");
             });
         },
         "Esta é uma venda que utiliza a Tecnologia de Pagamento QR Vexo"},
        {"return line of seller 990", Familia::Retorno,
         [this] {
             estado.Itens().Definir_Vendedor(1, 990);
             return std::function<void()>([] {});
         },
         "O item \"1004 "},
        {"losses to another supplier", Familia::Perdas,
         [this] {
             estado.CodigoFornecedor = "100";
             return std::function<void()>([] {});
         },
         "A nota fiscal de Saída por Perdas deve ter esta própria filial como destino"},
        {"a lot the branch does not hold", Familia::Transferencia,
         [this] {
             linha("1001", 1, "3.10", lote("XX9999", 1));
             return std::function<void()>([] {});
         },
         ""},
        {"processing not confirmed", Familia::Perdas,
         [] {
             Enfileirar(Resposta::Valor(
                 "N", [](const Caixa& c) { EXPECT_EQ(c.texto, "Confirma o processamento?"); }));
             return std::function<void()>([] {});
         },
         "<.NO_MSG.>"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        novaEntrada(c.familia);
        const std::function<void()> desarmar = c.armar();
        const QString antes = notas();
        const TResultadoLancamento resultado = lancar();
        desarmar();
        EXPECT_EQ(resultado, TResultadoLancamento::Falhou);
        EXPECT_TRUE(controlador().Falha().Status.startsWith(c.recusa))
            << controlador().Falha().Status.toStdString();
        EXPECT_FALSE(controlador().Falha().Status.isEmpty());
        EXPECT_EQ(notas(), antes) << "nothing posted";
        EXPECT_EQ(Resultado_Modulo().Lancado, 0);
        EXPECT_TRUE(vistoAposTransacao.empty()) << "no transaction was begun";
        EXPECT_FALSE(Em_Transacao());
    }
}

// The run asks the screen its checks in one order, all of them before the transaction and none
// twice; each one refusing stops the run there: nothing later is asked, nothing is written.
TEST_F(LancamentoNotaTeste, ChecagensDaTelaNaOrdemDoLancamento) {
    const QStringList ordem{"DocumentoReferenciado",
                            "Campos",
                            "NFe",
                            "HomologacaoNFCe",
                            "NFManuscrita",
                            "Totais",
                            "InfoComplementares",
                            "EmissorFiscal",
                            "Entrega",
                            "CancelamentosParceiros",
                            "CancelamentoCartao",
                            "Senha",
                            "ICMS",
                            "Preparar"};
    QStringList vistos;
    QString recusa;  // the check that refuses ("" none)
    const auto ligar = [&] {
        TChecagensTelaLancamento& c = controlador().Tela.Checagens;
        const auto checagem = [&](const QString& nome) {
            return [&vistos, &recusa, nome] {
                vistos << nome;
                return nome != recusa;
            };
        };
        c.DocumentoReferenciado = checagem("DocumentoReferenciado");
        c.Campos = checagem("Campos");
        c.NFe = checagem("NFe");
        c.HomologacaoNFCe = checagem("HomologacaoNFCe");
        c.NFManuscrita = checagem("NFManuscrita");
        c.InfoPsico = checagem("InfoPsico");
        c.Totais = [&] { vistos << "Totais"; };
        c.InfoComplementares = checagem("InfoComplementares");
        c.EmissorFiscal = checagem("EmissorFiscal");
        c.Desistencia = [&] { vistos << "Desistencia"; };
        c.Entrega = checagem("Entrega");
        c.CancelamentosParceiros = checagem("CancelamentosParceiros");
        c.CancelamentoCartao = checagem("CancelamentoCartao");
        c.Senha = checagem("Senha");
        c.ICMS = checagem("ICMS");
        c.Preparar = [&] {
            vistos << "Preparar";
            EXPECT_FALSE(Em_Transacao());
        };
    };
    // The whole order (a transfer asks no confirmation and has no controlled line).
    novaEntrada(Familia::Transferencia);
    ligar();
    ASSERT_EQ(lancar(), TResultadoLancamento::Lancado) << controlador().Falha().Status.toStdString();
    EXPECT_EQ(vistos, ordem);
    mrqtest::restaurarSaldos("nota");
    // Each check refusing in turn.
    for (const QString& nome : ordem.mid(0, ordem.size() - 1)) {
        if (nome == "Totais") continue;
        SCOPED_TRACE(nome.toStdString());
        novaEntrada(Familia::Transferencia);
        ligar();
        vistos.clear();
        recusa = nome;
        const QString antes = notas();
        EXPECT_EQ(lancar(), TResultadoLancamento::Falhou);
        EXPECT_EQ(vistos.last(), nome) << "nothing asked after the refusal";
        EXPECT_FALSE(vistos.contains("Preparar"));
        EXPECT_EQ(controlador().Falha().Status, "<.NO_MSG.>") << "the screen told why";
        EXPECT_EQ(notas(), antes) << "nothing posted";
        EXPECT_TRUE(vistoAposTransacao.empty()) << "no transaction was begun";
    }
}

}  // namespace
