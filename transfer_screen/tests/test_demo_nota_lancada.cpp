// A transfer of the demo chain posted by the steps of the fiscal and payment folders: branch 2
// sends goods to branch 1; its cash-diary entry goes to the branch's open transfer box and the note
// carries the demo's ICMS text and item observation.

#include <gtest/gtest.h>

#include <QFile>

#include "documents/ListaItens.h"
#include "documents/NotaLancada.h"
#include "documents/uClass_Transferencia.h"
#include "fiscal/LancamentoInfoComplNota.h"
#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "payments/LancamentoCaixaNota.h"
#include "tax/TributacaoPARICM.h"
#include "testing/Moeda.h"
#include "testing/Printers.h"
#include "testing/TestEnvironment.h"

namespace {

TEST(DemoNotaLancada, TransferenciaDaRedeDemo) {
    mrqtest::useDatabase();
    // Loads the three demo scripts in this order, read as UTF-8. A missing file fails the test and
    // names the file.
    for (const char* arquivo : {"03_masterdata.sql", "11_payments.sql", "08_fiscal_infocompl.sql"}) {
        QFile demo(mrqtest::sourceDir() + "/db/demo/" + arquivo);
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly)) << arquivo;
        mrqtest::execSql(QString::fromUtf8(demo.readAll()));
    }
    // Logs in as DEMO on branch 2 in SP, the sending branch.
    ParametrosHost::Definir(ParametroHost::UsuarioLogado, "DEMO");
    ParametrosHost::Definir(ParametroHost::FilialLogada, "2");
    ParametrosHost::Definir(ParametroHost::FilialFisica, "2");
    ParametrosHost::Definir(ParametroHost::UFFilialLogada, "SP");

    // Branch 2, note 878, customer 1, value 55.00. The queries below select by note 878.
    TReg_ESTLCT1t capa;
    capa.FG = 2;
    capa.Nota = 878;
    capa.Serie = "1";
    capa.TD = 1;
    capa.Grupo = 1;
    capa.Conta = 2;
    capa.Empresa = "0";
    capa.Cliente = "1";
    capa.DataEmissao = QDateTime::currentDateTime();
    capa.ValorNota = C("55.00");
    TListaItens itens;
    auto linha = std::make_unique<TProdutos_Dig>();
    linha->Tributacao = std::make_unique<TPariCM3>();
    // CFOP 5152 with a base of 55.00 and ICMS of 9.90. These two amounts reappear in the
    // complementary-information text checked below.
    linha->NotaImposto->CFOP->lct_cfop_lcto = 5152;
    linha->NotaImposto->ICMS->lct_valor_bc = C("55.00");
    linha->NotaImposto->ICMS->lct_valor_icms = C("9.90");
    itens.Adicionar(std::move(linha));
    TNotaLancada nota;
    nota.Operacao = 0;
    nota.Familia = 2;
    nota.TipoNota = 2;
    // The note holds pointers to capa and itens. Both are declared before it, so they outlive it.
    nota.CapaTransferencia = &capa;
    nota.Itens = &itens;
    nota.Parametros.usuario.set("DEMO");
    nota.Parametros.filial = 2;
    nota.NomeParte = "DROGARIA EXEMPLO CENTRO";
    nota.PlanoLancaCaixa = true;
    nota.DataHoraLancamento = capa.DataEmissao;

    TLancamentoCaixaNota caixa;
    // The posting runs inside this transaction, and its rows are only read back after Commit.
    TransacaoHost transacao;
    EXPECT_EQ(Lancar_InfoComplementares_ObsFiscais(nota), "");
    bool rastro = false;
    EXPECT_EQ(caixa.Lancar_Caixa_Diario(nota, rastro), "");
    caixa.Rastro_Final(0, 4);
    transacao.Commit();

    // The terminal is the branch's transfer box, and the complement is "TRANSF MERC - " followed
    // by NomeParte, for the note's 55.00.
    EXPECT_EQ(
        mrqtest::queryValue("select concat_ws('|', lct_terminal, lct_caixa, lct_complem, lct_vlr_lctos) "
                            "from scclct2 where lct_pedido = '878'"),
        "CXTRANSF0002|1|TRANSF MERC - DROGARIA EXEMPLO CENTRO|55.00");
    EXPECT_EQ(
        mrqtest::queryValue("select inf_info_complementar from parinfcomplnf2 where inf_fg = 2 and "
                            "inf_nota = 878 and inf_base_oper = 2"),
        "Transferencia entre estabelecimentos do mesmo titular. Base de calculo do ICMS: R$ 55.00 - Valor "
        "do ICMS: R$ 9.90");
    // A single observation row: item 1 with observation code 1.
    EXPECT_EQ(mrqtest::queryValue("select concat_ws('|', obs_seq_item, obs_cod_obs) from parobsfisnf3 where "
                                  "obs_fg = 2 and obs_nota = 878"),
              "1|1");
}

}  // namespace
