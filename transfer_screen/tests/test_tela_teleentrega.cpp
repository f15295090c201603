// Home delivery from the screen: the form hands the delivery page its corner, the customer and the
// transfer lock, keeps what the page answers, writes the delivery row of the posted transfer, and
// forgets the data at a new entry.
#include "documents/uClass_Transferencia.h"
#include "framework/TransacaoHost.h"
#include "transfer_screen/LancamentoNota.h"
#include "transfer_screen/tests/TelaItens.h"

using namespace mrqtest;

namespace {

class TeleEntregaNota : public TelaItens {
protected:
    void TearDown() override { Servicos_Lancamento().DesdobraTeleEntrega = antes; }
    std::function<bool(TReg_DadosTeleEntrega&, const TReg_ParametrosModulo&)> antes =
        Servicos_Lancamento().DesdobraTeleEntrega;
    mrqtest::ClientesTrocados clientes;
    // The transfer header the posting run leaves on the form.
    static void capaLancada(TFMRQ415& f, int nota) {
        TReg_ESTLCT1t& capa = f.CapaTransferenciaLancada();
        capa.FG = 1;
        capa.Nota = nota;
        capa.Tipo = TipoOperacaoTransf::Transferencia;
        capa.Empresa = "9000";
        capa.Cliente = "55";
        capa.Vendedor = 1;
        capa.DataEmissao = QDateTime(QDate(2026, 12, 12), QTime(16, 5, 0));
        capa.ValorNota = C("35.00");
        capa.Hora = "16:05:00";
    }
};

TEST_F(TeleEntregaNota, DadosDaPaginaViramALinhaDaTransferencia) {
    mrqtest::execSql("delete from cartel");
    auto f = abrir();
    auto* entrega = w<QComboBox>(*f, "BoxEntrega");
    entrega->setCurrentIndex(entrega->findText("Tele-Entrega"));
    ASSERT_EQ(f->Get_TipoEntrega(), 2);
    f->Estado().DataHoraLancamento = QDateTime(QDate(2026, 12, 12), QTime(16, 5, 0));
    TReg_DadosTeleEntrega vista;
    Servicos_Lancamento().DesdobraTeleEntrega = [&](TReg_DadosTeleEntrega& d,
                                                    const TReg_ParametrosModulo& p) {
        vista = d;
        EXPECT_EQ(p.filial, 1);
        d.Endereco = QString(50, 'A') + QString(10, 'B');
        d.Numero = "10";
        d.Telefone = "(11)2222-3333";
        d.CodCidade = 3550308;
        d.NomeCidade = "SAO PAULO";
        return true;
    };
    ASSERT_EQ(f->Carrega_Dados_TeleEntrega(), "");
    EXPECT_EQ(vista.PosicaoX, f->x() + f->width() - 10);
    EXPECT_EQ(vista.PosicaoY, f->y() + f->height() - 50);
    EXPECT_EQ(vista.CodCliente, "55");
    EXPECT_EQ(vista.BloqueiaEndereco, 1) << "a transfer's address is locked";
    EXPECT_EQ(vista.DataNegociada, QDate(2026, 12, 12));

    capaLancada(*f, 311);
    {
        TransacaoHost transacao;
        f->Estado().Dados = f->Dados_Lancamento();
        ASSERT_EQ(f->Lancamento().Lancar_Entrega(f->Estado()), "");
        transacao.Commit();
    }
    EXPECT_EQ(
        mrqtest::queryColumn("select concat_ws('|', tel_nota, tel_cod_cliente, tel_endereco, tel_telefone, "
                             "tel_nome_cidade, tel_nome_cliente, tel_origem_lcto, tel_nome_mp) from cartel"),
        QStringList{"311|55|" + QString(40, 'A') +
                    "|(11)2222-3333|SAO PAULO|CLIENTE EXEMPLO|1|VIA TRANSFERENCIA"});

    // A new entry starts the delivery data again.
    EXPECT_EQ(f->DadosTeleEntrega().Telefone, "(11)2222-3333");
    f->Limpar_Campos();
    EXPECT_EQ(f->DadosTeleEntrega().Telefone, "");
    EXPECT_EQ(f->DadosTeleEntrega().Endereco, "");
}

// A failure while the row or the customer is saved is shown and stops the run with its rollback.
TEST_F(TeleEntregaNota, FalhaAoSalvarOClienteEMostrada) {
    auto f = abrir();
    auto* entrega = w<QComboBox>(*f, "BoxEntrega");
    entrega->setCurrentIndex(entrega->findText("Tele-Entrega"));
    f->DadosTeleEntrega().Endereco = "RUA NOVA";
    f->DadosTeleEntrega().AlterouEndereco = 1;
    capaLancada(*f, 312);
    clientes->salvarEndereco = [](const TClienteNota&) { throw Exception("cliente bloqueado"); };
    mensagens(1);
    {
        TransacaoHost transacao;
        f->Estado().Dados = f->Dados_Lancamento();
        EXPECT_EQ(f->Lancamento().Lancar_Entrega(f->Estado()), "--ERRO DEFAULT");
    }
    EXPECT_TRUE(textos().join("|").contains("cliente bloqueado")) << textos().join("|").toStdString();
    EXPECT_EQ(mrqtest::queryValue("select count(*) from cartel where tel_nota=312"), "0");
}

}  // namespace
