// Home delivery of a note on the screen: the data taken from the customer before the dialog (only
// what is empty), the dialog's answer and the save question, and the delivery row written with the
// posted note (origin by operation, the street cut to the row's 40 characters, the customer saved
// whole only when the user agreed).
#include <gtest/gtest.h>

#include "documents/uClass_Transferencia.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "framework/TransacaoHost.h"
#include "testing/Moeda.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/ServicosLancamento.h"
#include "transfer_screen/TeleEntregaNota.h"
#include "transfer_screen/tests/ClientesTeste.h"

namespace {

namespace T = TeleEntregaNota;
using namespace PoliticaCaixas;

TClienteNota clienteTeleEntrega() {
    TClienteNota c;
    c.Codigo = "5000000123";
    c.Convenio = "0012";
    c.Nome = "MARIA DA SILVA";
    c.Telefone = "(11)3333-4444";
    c.Endereco = "RUA DO CLIENTE";
    c.EnderecoNum = "77";
    c.CodCidade = 3550308;
    c.CodBairro = 12;
    c.Complemento = "APTO 3";
    c.Proximo = "PADARIA";
    return c;
}

const QDateTime kLancamentoTele(QDate(2026, 12, 12), QTime(9, 15, 0));

TEST(TeleEntregaDados, SoOQueEstaVazioVemDoCliente) {
    const TClienteNota c = clienteTeleEntrega();
    // Nothing typed yet: everything of the register, the keys as plain numbers, the posting date.
    TReg_DadosTeleEntrega d;
    Init_Reg_TeleEntrega(d);
    d.ForcarEnderecoPrincipal = d.OpcaoEntrega = 1;
    T::Preparar_Dados(d, c, kLancamentoTele, QRect(100, 50, 800, 600), true);
    EXPECT_EQ((QStringList{d.Telefone, d.Endereco, d.Numero, d.Complemento, d.Proximo}),
              (QStringList{"(11)3333-4444", "RUA DO CLIENTE", "77", "APTO 3", "PADARIA"}));
    EXPECT_EQ(d.CodCidade, 3550308);
    EXPECT_EQ(d.CodBairro, 12);
    EXPECT_EQ(d.CodConvenio, "12");
    EXPECT_EQ(d.CodCliente, "5000000123");
    EXPECT_EQ(d.DataNegociada, QDate(2026, 12, 12));
    EXPECT_EQ(d.PosicaoX, 890);
    EXPECT_EQ(d.PosicaoY, 600);
    EXPECT_EQ(d.ForcarEnderecoPrincipal + d.OpcaoEntrega + d.ModoVenda, 0);
    EXPECT_EQ(d.BloqueiaEndereco, 1);

    // What the user typed in an earlier dialog of the entry stays; only empty texts and codes
    // below 1 are filled. The street brings its number, even an empty one.
    TReg_DadosTeleEntrega t;
    Init_Reg_TeleEntrega(t);
    t.Telefone = "(11)9999-0000";
    t.Endereco = "AV TRABALHO";
    t.CodCidade = 3509502;
    t.Proximo = "ESCOLA";
    t.DataNegociada = QDate(2026, 12, 20);
    T::Preparar_Dados(t, c, kLancamentoTele, QRect(0, 0, 800, 600), false);
    EXPECT_EQ((QStringList{t.Telefone, t.Endereco, t.Numero, t.Complemento, t.Proximo}),
              (QStringList{"(11)9999-0000", "AV TRABALHO", "", "APTO 3", "ESCOLA"}));
    EXPECT_EQ(t.CodCidade, 3509502);
    EXPECT_EQ(t.CodBairro, 12);
    EXPECT_EQ(t.DataNegociada, QDate(2026, 12, 20));
    EXPECT_EQ(t.BloqueiaEndereco, 0);
}

class TeleEntregaDialogo : public ::testing::Test {
protected:
    void SetUp() override {
        SetModo(Modo::Roteirizado);
        LimparRoteiro();
        LimparTranscricao();
        antes = Servicos_Lancamento().DesdobraTeleEntrega;
    }
    void TearDown() override {
        Servicos_Lancamento().DesdobraTeleEntrega = antes;
        LimparRoteiro();
    }
    // The page answers: confirmed or not, with the customer's address changed or not.
    void pagina(bool confirma, bool alterou) {
        Servicos_Lancamento().DesdobraTeleEntrega = [=, this](TReg_DadosTeleEntrega& d,
                                                              const TReg_ParametrosModulo&) {
            vista = d;
            d.Obs1 = "TOCAR A CAMPAINHA";
            d.AlterouEndereco = alterou ? 1 : 0;
            return confirma;
        };
    }
    QString carregar() {
        Init_Reg_TeleEntrega(dados);
        return T::Carrega_Dados_TeleEntrega(dados, clienteTeleEntrega(), kLancamentoTele,
                                            QRect(0, 0, 800, 600), false, TReg_ParametrosModulo{});
    }
    std::function<bool(TReg_DadosTeleEntrega&, const TReg_ParametrosModulo&)> antes;
    TReg_DadosTeleEntrega dados, vista;
};

TEST_F(TeleEntregaDialogo, ConfirmacaoAbandonoEPerguntaDeSalvar) {
    // Left without confirming: the run stops; the data keep what the page handed back.
    pagina(false, false);
    EXPECT_EQ(carregar(), "Processo completamente abortado");
    EXPECT_EQ(vista.Endereco, "RUA DO CLIENTE");
    EXPECT_EQ(dados.Obs1, "TOCAR A CAMPAINHA");
    // Confirmed without a change of the customer's data: nothing is asked.
    pagina(true, false);
    EXPECT_EQ(carregar(), "");
    EXPECT_TRUE(Transcricao().isEmpty());
    // A change: the question, No preselected; anything but yes forgets the change.
    for (const char* resposta : {"N", "S"}) {
        SCOPED_TRACE(resposta);
        LimparTranscricao();
        pagina(true, true);
        Enfileirar(Resposta::Valor(resposta));
        EXPECT_EQ(carregar(), "");
        ASSERT_EQ(Transcricao().size(), 1);
        EXPECT_EQ(Transcricao().last().caixa.texto, T::kPerguntaSalvar);
        EXPECT_EQ(Transcricao().last().caixa.titulo, "Dados Tele-Entrega");
        EXPECT_EQ(dados.AlterouEndereco, QString(resposta) == "S" ? 1 : 0);
    }
}

class TeleEntregaLinha : public ::testing::Test {
protected:
    static void SetUpTestSuite() { mrqtest::useDatabase(); }
    void SetUp() override {
        mrqtest::clearTables({"cartel"});
        ParametrosHost::Definir(ParametroHost::SerieNaChave, "0");
        clientes->salvarEndereco = [this](const TClienteNota& c) { salvos << c; };
        capa.FG = 1;
        capa.Nota = 345;
        capa.Tipo = TipoOperacaoTransf::Transferencia;
        capa.Serie = "1";
        capa.Empresa = "12";
        capa.Cliente = "5000000123";
        capa.Vendedor = 9;
        capa.DataEmissao = kLancamentoTele;
        capa.ValorNota = C("79.30");
        capa.Hora = "09:15:00";
        Init_Reg_TeleEntrega(dados);
        dados.Endereco = QString(60, 'R');
        dados.Numero = "77";
        dados.Telefone = "(11)3333-4444";
        dados.CodCidade = 3550308;
        dados.NomeCidade = "SAO PAULO";
        dados.CodBairro = 12;
        dados.NomeBairro = "CENTRO";
        dados.CodRegiao = 2;
        dados.NomeRegiao = "NORTE";
        dados.Complemento = "APTO 3";
        dados.Proximo = "PADARIA";
        dados.Troco = C("20.00");
        dados.DataNegociada = QDate(2026, 12, 13);
        dados.HoraNegociada = "14:30";
        nota.Filial = 1;
        nota.Lancamento = kLancamentoTele;
        nota.NomeCliente = "MARIA DA SILVA";
    }

    QString lancar(int tipoEntrega, int operacao) {
        nota.Transferencia = operacao == 0;
        TransacaoHost transacao;
        TClienteNota cliente = clienteTeleEntrega();
        const QString status =
            T::Lancar_Entrega_TeleEntrega(tipoEntrega, operacao, dados, capa, nota, cliente);
        transacao.Commit();
        return status;
    }
    static QStringList linhas() {
        return mrqtest::queryColumn(
            "select concat_ws('|', tel_fg, tel_empresa, tel_cod_cliente, tel_nota, tel_serie_nota, "
            "tel_dt_emissao, "
            "tel_vendedor, tel_valor, tel_hora_venda, tel_tipo_nota, tel_endereco, tel_telefone, "
            "tel_cod_bairro, "
            "tel_nome_bairro, tel_cod_cidade, tel_cod_regiao, tel_valor_troco, tel_dt_negociada, "
            "tel_hora_negociada, tel_nome_cliente, tel_situacao, tel_origem_lcto, tel_nome_mp, "
            "tel_fg_origem, "
            "tel_versao_reg, tel_perdida) from cartel order by tel_numero");
    }
    TReg_ESTLCT1t capa;
    TReg_DadosTeleEntrega dados;
    T::TNotaTeleEntrega nota;
    QList<TClienteNota> salvos;
    mrqtest::ClientesTrocados clientes;
};

TEST_F(TeleEntregaLinha, LinhaComANotaPorOperacao) {
    // Not a home delivery, or an operation that does not deliver: nothing.
    for (auto [entrega, operacao] : {std::pair{3, 0}, {1, 1}, {2, 2}, {2, 9}})
        EXPECT_EQ(lancar(entrega, operacao), "");
    EXPECT_EQ(linhas(), QStringList{});
    // A transfer and another exit: origin by operation; the street cut to 40; no series in the row
    // while the series is not part of the keys (host parameter 198).
    const QString rua = QString(40, 'R');
    const QString fixo = "1|12|5000000123|345|--|2026-12-12|9|79.30|09:15:00|1|" + rua +
                         "|(11)3333-4444|12|CENTRO|3550308|2|20.00|2026-12-13|14:30|MARIA DA SILVA|0|";
    EXPECT_EQ(lancar(2, 0), "");
    EXPECT_EQ(lancar(2, 1), "");
    EXPECT_EQ(linhas(), (QStringList{fixo + "1|VIA TRANSFERENCIA|1|1|2", fixo + "4|OUTROS|1|1|2"}));
    EXPECT_TRUE(salvos.isEmpty());
}

TEST_F(TeleEntregaLinha, EnderecoAlteradoSalvoInteiroNoCliente) {
    dados.AlterouEndereco = 1;
    dados.Numero = "1500";
    ASSERT_EQ(lancar(2, 3), "");
    ASSERT_EQ(salvos.size(), 1);
    const TClienteNota& c = salvos.first();
    EXPECT_EQ(c.Codigo, "5000000123");
    EXPECT_EQ((QStringList{c.Endereco, c.EnderecoNum, c.Telefone, c.Complemento, c.Proximo}),
              (QStringList{QString(60, 'R'), "1500", "(11)3333-4444", "APTO 3", "PADARIA"}));
    EXPECT_EQ(c.CodCidade, 3550308);
    EXPECT_EQ(c.CodBairro, 12);
    EXPECT_EQ(mrqtest::queryValue("select length(tel_endereco) from cartel"), "40");
    // A failed save raises: the posting run rolls the row back with the note.
    clientes->salvarEndereco = [](const TClienteNota&) { throw Exception("cliente bloqueado"); };
    mrqtest::clearTables({"cartel"});
    {
        TransacaoHost transacao;
        TClienteNota cliente = clienteTeleEntrega();
        EXPECT_THROW(T::Lancar_Entrega_TeleEntrega(2, 3, dados, capa, nota, cliente), Exception);
    }
    EXPECT_EQ(mrqtest::queryValue("select count(*) from cartel"), "0");
}

}  // namespace
