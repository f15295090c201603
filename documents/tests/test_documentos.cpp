// The document objects on a real database: what they read at creation, their record defaults, the
// list getters, and the promotion lists in force.
#include <gtest/gtest.h>

#include "documents/LinhaNota.h"
#include "documents/uClass_Compra.h"
#include "documents/uClass_ListaTabloideBrix.h"
#include "documents/uClass_Transferencia.h"
#include "documents/uClass_Venda.h"
#include "framework/ParametrosHost.h"
#include "masterdata/uClass_Filial.h"
#include "masterdata/uClass_ListaPromoTabloide.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace {

class Documentos : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        for (ParametroHost p : {ParametroHost::SerieNaChave, ParametroHost::ChaveLongaFPC,
                                ParametroHost::VendedorPorItem, ParametroHost::SerieTresCaracteres})
            ParametrosHost::Definir(p, QString());
    }
};

// Only an exact "1" turns a switch on: "0", an empty value, "1 " with a trailing space and "2" all
// read as off. A fresh object is built in each pass because the switches are taken when the object
// is created.
TEST_F(Documentos, TransferenciaReadsTheSeriesAndFollowUpSwitches) {
    const struct {
        const char *p198, *p200;
        bool serie, longa;
    } casos[] = {
        {"1", "1", true, true}, {"0", "1", false, true}, {"", "", false, false}, {"1 ", "2", false, false}};
    for (const auto& c : casos) {
        ParametrosHost::Definir(ParametroHost::SerieNaChave, c.p198);
        ParametrosHost::Definir(ParametroHost::ChaveLongaFPC, c.p200);
        // Channel 2 is only passed through to Canal(); the current kind starts at 0 and the header
        // series is "--" whatever the series switch says.
        TClass_Transferencia t(2);
        EXPECT_EQ(t.isSerieNaChave(), c.serie) << c.p198;
        EXPECT_EQ(t.isChaveLongaFPC(), c.longa) << c.p200;
        EXPECT_EQ(t.Get_TipoAtual(), 0);
        EXPECT_EQ(t.Canal(), 2);
        EXPECT_EQ(t.Get_RegistroCapa().Serie, "--");
    }
}

// The two objects coexist with opposite switches because each keeps what it read at construction,
// even after the switch is set to "1".
TEST_F(Documentos, TransferenciaReadBackRules) {
    ParametrosHost::Definir(ParametroHost::SerieNaChave, "0");
    TClass_Transferencia sem(1);
    ParametrosHost::Definir(ParametroHost::SerieNaChave, "1");
    TClass_Transferencia com(1);
    // Without the series switch every column reads back as "--"; with it the column comes back
    // unchanged, even when empty.
    for (const char* coluna : {"1", "", "--", "ABC"}) {
        EXPECT_EQ(sem.Get_SerieLida(coluna), "--") << "whatever the column holds: " << coluna;
        EXPECT_EQ(com.Get_SerieLida(coluna), coluna);
    }
    const struct {
        const char *coluna, *lida;
    } tributacao[] = {{"0", "11"}, {"11", "11"}, {"00", "00"}, {"", ""}, {"5", "5"}};
    for (const auto& t : tributacao)
        EXPECT_EQ(TClass_Transferencia::Get_TributacaoLida(t.coluna), t.lida) << t.coluna;
    const struct {
        const char* coluna;
        bool lido;
    } flags[] = {{"1", true}, {"0", false}, {"", false}, {"S", false}, {" 1", false}, {"11", false}};
    for (const auto& f : flags) EXPECT_EQ(TClass_Transferencia::Get_FlagLido(f.coluna), f.lido) << f.coluna;
}

// Every field of the header is first given a distinct value and copied to cheia, so after each
// reset a field can be checked as either cleared or kept.
TEST_F(Documentos, TransferenciaHeaderInitialisers) {
    TReg_ESTLCT1t capa;
    capa.FG = 1, capa.Nota = 2, capa.Tipo = TipoOperacaoTransf::FidelidadeNFe, capa.Serie = "9";
    capa.Vendedor = 3, capa.Empresa = "4", capa.Cliente = "5",
    capa.DataEmissao = QDateTime::currentDateTime();
    capa.NaturezaOperacao = 5102, capa.ValorNota = Currency::fromInteger(6),
    capa.CMV = Currency::fromInteger(7);
    capa.SubstTributaria = Currency::fromInteger(8);
    // Slot i holds 10 + i in all three arrays (slot 0 is 10, slot 6 is 16), so a kept slot stays
    // distinguishable from a cleared one.
    for (int i = 0; i < 7; ++i)
        capa.BaseICMS[i] = capa.ValorICMS[i] = capa.PercICMS[i] = Currency::fromInteger(10 + i);
    capa.NaoTributado = capa.Isento = capa.Suspenso = Currency::fromInteger(9);
    capa.Usuario = "U", capa.Hora = "10:00:00", capa.Grupo = 1, capa.Conta = 2, capa.Solicitante = "S",
    capa.TD = 3;
    capa.FGOrigem = 4, capa.DataCancelamento = "01/01/2026", capa.Cancelada = true;
    capa.ValorFrete = Currency::fromInteger(11), capa.TipoFrete = 2;
    const TReg_ESTLCT1t cheia = capa;

    // Init clears the key, texts, dates, totals and cancellation, and sets freight type 5. It
    // keeps the kind and the tax figures (substitution, ICMS bands, untaxed, exempt and suspended)
    // exactly as they were.
    TClass_Transferencia::Init_RegistroCapa(capa);
    EXPECT_EQ(capa.FG, 0);
    EXPECT_EQ(capa.Nota, 0);
    EXPECT_EQ(capa.Serie, "--");
    EXPECT_EQ(capa.Tipo, TipoOperacaoTransf::FidelidadeNFe) << "the kind is kept";
    EXPECT_TRUE(capa.Empresa.isEmpty() && capa.Cliente.isEmpty() && capa.Usuario.isEmpty());
    EXPECT_FALSE(capa.DataEmissao.isValid());
    EXPECT_TRUE(capa.ValorNota.isZero() && capa.CMV.isZero() && capa.ValorFrete.isZero());
    EXPECT_FALSE(capa.Cancelada);
    EXPECT_EQ(capa.TipoFrete, 5);
    // Freight type 5, the value Init stores, is mapped by the purchase side to modality 9.
    EXPECT_EQ(TClass_Compra::Get_ModalidadeFrete(capa.TipoFrete), 9) << "no freight is stored as modality 9";
    EXPECT_EQ(capa.SubstTributaria, cheia.SubstTributaria);
    EXPECT_EQ(capa.BaseICMS, cheia.BaseICMS);
    EXPECT_EQ(capa.PercICMS, cheia.PercICMS);
    EXPECT_EQ(capa.NaoTributado, cheia.NaoTributado);
    EXPECT_EQ(capa.Isento, cheia.Isento);
    EXPECT_EQ(capa.Suspenso, cheia.Suspenso);

    // Limpa starts again from the full copy and differs from Init: it forces the kind back to
    // Transferencia and zeroes only indexes 0 to 4 of the band bases and values. It keeps
    // substitution, exempt, freight value and freight type 2, while clearing the cancellation
    // date, flag and TD.
    capa = cheia;
    TClass_Transferencia::Limpa_RegistroCapa(capa);
    EXPECT_EQ(capa.Tipo, TipoOperacaoTransf::Transferencia);
    EXPECT_EQ(capa.Serie, "--");
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(capa.BaseICMS[i].isZero() && capa.ValorICMS[i].isZero()) << i;
    EXPECT_EQ(capa.BaseICMS[5], cheia.BaseICMS[5]) << "slots 6 and 7 are not cleared";
    EXPECT_EQ(capa.SubstTributaria, cheia.SubstTributaria);
    EXPECT_EQ(capa.Isento, cheia.Isento);
    EXPECT_EQ(capa.ValorFrete, cheia.ValorFrete);
    EXPECT_EQ(capa.TipoFrete, 2);
    EXPECT_TRUE(capa.DataCancelamento.isEmpty());
    EXPECT_FALSE(capa.Cancelada);
    EXPECT_EQ(capa.TD, 0);

    // The transport record gets freight type 5 and loses its plate and key. The load record is set
    // to UsoInterno with second type 15, and its volumes, gross weight and operation base are
    // zeroed.
    TReg_TRANSPLCT transp;
    TReg_TRANSPLCT1 carga;
    transp.Placa = "ABC1234", carga.Volumes = 3, carga.Tipo2 = 0, carga.PesoBruto = Currency::fromInteger(1);
    TClass_Transferencia::Init_Registros_TRANSPLCT(transp, carga);
    EXPECT_EQ(transp.TipoFrete, 5);
    EXPECT_TRUE(transp.Placa.isEmpty() && transp.Chave.isEmpty());
    EXPECT_EQ(carga.Tipo, TipoOperacaoTransf::UsoInterno);
    EXPECT_EQ(carga.Tipo2, 15);
    EXPECT_EQ(carga.Volumes, 0);
    EXPECT_TRUE(carga.PesoBruto.isZero());
    EXPECT_EQ(carga.BaseOperacao, 0);
}

// Channel 5 is refused in the constructor with an Exception carrying the quoted text, so no sale
// object is ever built on it.
TEST_F(Documentos, VendaRefusesChannelFiveAndReadsItsSwitches) {
    try {
        TClass_Venda v(5);
        FAIL() << "channel 5 is the product search's";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Não utilizar a tabela 5 na classe TClass_Venda");
    }

    // Optional columns: both seller columns present, the ECF series absent.
    mrqtest::execSql("alter table estped drop column if exists ped_serie_ecf");

    // The sale also checks for optional columns. The seller columns are present and the ECF series
    // column was dropped above, so those two report true and false. The long key switch stays off
    // because SetUp blanked it.
    ParametrosHost::Definir(ParametroHost::SerieNaChave, "1");
    ParametrosHost::Definir(ParametroHost::VendedorPorItem, "1");
    TClass_Venda v(1);
    EXPECT_TRUE(v.isSerieNaChave());
    EXPECT_FALSE(v.isChaveLongaFPC());
    EXPECT_TRUE(v.isVendedorPorItem());
    EXPECT_TRUE(v.isColunasVendedor());
    EXPECT_FALSE(v.isSerieECF());

    // A new sale header has series "--", delivery region 1 and operation VendaFormularioM1.
    const TReg_CapaVenda capa = v.Get_RegistroCapa();
    EXPECT_EQ(capa.Serie, "--");
    EXPECT_EQ(capa.Entrega.Regiao, 1);
    EXPECT_EQ(capa.Operacao, TOperacaoVenda::VendaFormularioM1);
}

// Sale Init clears every field set here, including band index 6, which transfer Limpa keeps. The
// delivery region comes back as 1, not 0, both inside the header and in a standalone delivery
// record.
TEST_F(Documentos, VendaInitialisers) {
    TReg_CapaVenda capa;
    capa.FG = 3, capa.Nota = 4, capa.Serie = "1", capa.Cliente = "123", capa.Cancelada = true;
    capa.BaseICMS[6] = Currency::fromInteger(5), capa.ViasImpressao = 2, capa.Entrega.Bairro = 7;
    capa.Entrega.Regiao = 9, capa.DescontoCO.Valores[4] = Currency::fromInteger(1);
    TClass_Venda::Init_RegistroCapa(capa);
    EXPECT_EQ(capa.FG, 0);
    EXPECT_EQ(capa.Nota, 0);
    EXPECT_EQ(capa.Serie, "--");
    EXPECT_TRUE(capa.Cliente.isEmpty());
    EXPECT_FALSE(capa.Cancelada);
    EXPECT_TRUE(capa.BaseICMS[6].isZero());
    EXPECT_EQ(capa.ViasImpressao, 0);
    EXPECT_EQ(capa.Entrega.Bairro, 0);
    EXPECT_EQ(capa.Entrega.Regiao, 1);
    EXPECT_TRUE(capa.DescontoCO.Valores[4].isZero());

    TReg_TeleEntrega e;
    e.Fone = "x", e.Cidade = 5, e.Troco = Currency::fromInteger(1), e.Regiao = 0;
    TClass_Venda::Init_RegistroTeleEntrega(e);
    EXPECT_TRUE(e.Fone.isEmpty());
    EXPECT_EQ(e.Cidade, 0);
    EXPECT_EQ(e.Regiao, 1);
    EXPECT_TRUE(e.Troco.isZero());

    // Limpa_DescontoCO zeroes every slot of the discount values, not only the one set.
    TReg_DescontoCO d;
    d.Valores[2] = Currency::fromInteger(3);
    TClass_Venda::Limpa_DescontoCO(d);
    for (const auto& x : d.Valores) EXPECT_TRUE(x.isZero());
}

// Purchase defaults differ from the other documents: the series is empty, freight type is 1,
// supplier index is -1 and the NFe layout version is 3.10.
TEST_F(Documentos, CompraDefaultsListsAndConnection) {
    TClass_Compra c(3);
    const TReg_ESTLCT1c capa = c.Get_RegistroCapa();
    EXPECT_EQ(capa.Tipo, TOperacaoCompra::Compra);
    EXPECT_TRUE(capa.Serie.isEmpty());
    EXPECT_EQ(capa.TipoFrete, 1);
    EXPECT_EQ(capa.IndiceFornecedor, -1);
    EXPECT_DOUBLE_EQ(capa.VersaoLayoutNFe, 3.10);
    EXPECT_EQ(capa.Conferido, 0);
    EXPECT_FALSE(capa.Cancelada);

    // The default fraction carries series "01", fraction type 3 and sequence 0.
    EXPECT_EQ(c.Get_FracaoPadrao().Chave.Serie, "01");
    EXPECT_EQ(c.Get_FracaoPadrao().TipoFracao, 3);
    EXPECT_EQ(c.Get_FracaoPadrao().Sequencia, 0);
    EXPECT_EQ(c.Filial().Canal(), 3) << "the branch object for the series numbering runs on channel 3";

    // With nothing loaded, both counts are 0. Asking for tax entry 0 sets status "<.EOF.>" without
    // touching the output, while asking for item 0 sets "--ERRO DEFAULT" and then throws.
    EXPECT_EQ(c.Get_QtdeItensNF(), 0);
    EXPECT_EQ(c.Get_QtdeInfoTributo(), 0);
    TReg_ESTLCT3c tributo;
    tributo.Sequencia = 77;
    QString status = "x";
    c.Get_InfoTributo(0, tributo, status);
    EXPECT_EQ(status, "<.EOF.>");
    EXPECT_EQ(tributo.Sequencia, 77) << "the output is left untouched";
    TReg_ESTLCT2c item;
    status.clear();
    EXPECT_THROW(c.Get_Lista_Itens_Nota(0, item, status), Exception);
    EXPECT_EQ(status, "--ERRO DEFAULT");

    // The connection id is positive and equal for objects on channels 3 and 1.
    const int id = c.Get_IdConexao();
    EXPECT_GT(id, 0);
    TClass_Compra outra(1);
    EXPECT_EQ(outra.Get_IdConexao(), id) << "every channel shares the process's one connection";
}

// List tests start from empty promotion and Brix tables, on top of the base fixture's cleared
// switches.
class ListasVigentes : public Documentos {
protected:
    void SetUp() override {
        Documentos::SetUp();
        mrqtest::clearTables({"lstpromo", "lstpromo1", "lstbrix", "lstbrix1"});
    }
};

// Lists 10 and 20 have situation 3 and are found; list 11 has situation 2 and is not. The released
// text holds branches between commas: branch 12 and branch 1 both find list 10, and branch 7 finds
// list 20 although that list's lst_fg is 5. A result of 0 means no list in force.
TEST_F(ListasVigentes, PromoFollowsTheReleasedBranchesText) {
    mrqtest::execSql(
        "insert into lstpromo (lst_fg, lst_lista, lst_situacao, lst_liberado_filiais) values "
        "(1, 10, 3, ',1,12,'), (1, 11, 2, ',2,'), (5, 20, 3, ',7,')");
    mrqtest::execSql(
        "insert into lstpromo1 (lst_fg, lst_lista, lst_cod_produto) values "
        "(1, 10, 500), (1, 11, 500), (5, 20, 600)");
    TClass_ListaPromoTabloide p(1);
    const struct {
        int filial, produto, lista;
    } casos[] = {
        {12, 500, 10}, {1, 500, 10}, {2, 500, 0},  // list 11 is released to 2 but not in force
        {7, 600, 20},                              // any list's branch, as long as it is released
        {5, 600, 0},   {12, 999, 0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(p.GetListaVigenteItem(c.filial, c.produto), c.lista) << c.filial << "/" << c.produto;
}

// A Brix list is found by its lst_fg being the asked branch, with no released text. Branch 1 finds
// list 30; list 31 on branch 2 has situation 1 and is skipped; branch 3 has no list.
TEST_F(ListasVigentes, BrixMatchesItsOwnBranchOnly) {
    mrqtest::execSql("insert into lstbrix (lst_fg, lst_lista, lst_situacao) values (1, 30, 3), (2, 31, 1)");
    mrqtest::execSql(
        "insert into lstbrix1 (lst_fg, lst_lista, lst_cod_produto) values (1, 30, 500), (2, 31, 500)");
    TClass_ListaTabloideBrix b(2, 0);
    EXPECT_EQ(b.GetListaVigenteItem(1, 500), 30);
    EXPECT_EQ(b.GetListaVigenteItem(2, 500), 0) << "list 31 is not in force";
    EXPECT_EQ(b.GetListaVigenteItem(3, 500), 0);
}

// Renaming the table makes the query fail. The raised message is prefixed with class and method,
// and the name is restored afterwards so later tests find the table.
TEST_F(ListasVigentes, DatabaseFailureNamesClassAndMethod) {
    mrqtest::execSql("rename table lstpromo to lstpromo_x");
    TClass_ListaPromoTabloide p(1);
    try {
        p.GetListaVigenteItem(1, 1);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("<TClass_ListaPromoTabloide.GetListaVigenteItem> ")) << e.what();
    }
    mrqtest::execSql("rename table lstpromo_x to lstpromo");
}

}  // namespace

// Each ICMS band lands in its own numbered column and placeholder, in band order; bands 6 and 7 are
// not written.
TEST(LinhaNotaFaixas, EachBandGoesToItsNumberedColumn) {
    // A local struct holding only the three band arrays is enough for FaixasICMS to read from.
    struct Capa {
        std::array<Currency, 7> BaseICMS{}, ValorICMS{}, PercICMS{};
    } capa;
    for (int i = 0; i < 7; ++i) {
        capa.BaseICMS[i] = Currency::fromInteger(100 + i);
        capa.ValorICMS[i] = Currency::fromInteger(200 + i);
        capa.PercICMS[i] = Currency::fromInteger(300 + i);
    }
    // The line is built for table estlct1t. Each assignment it holds is collected as
    // column:placeholder=value, in the order the line visits them.
    MapaLinha::Linha linha(QStringLiteral("estlct1t"));
    MapaLinha::acrescenta(linha, LinhaNota::FaixasICMS<Capa>(), capa);
    QStringList vistas;
    linha.atribuicoes([&vistas](const MapaLinha::ColunaLinha& c) {
        vistas << c.coluna + QLatin1Char(':') + c.parametro + QLatin1Char('=') + c.textoValor();
        return true;
    });
    // Expected: all five base columns, then value, then percentage, e.g. band 1 of base_icm is
    // "lct_base_icm1:base_icm1=100.00" and band 5 of per_icm is "lct_per_icm5:per_icm5=304.00".
    const std::pair<const char*, int> grupos[] = {{"base_icm", 100}, {"vlr_icm", 200}, {"per_icm", 300}};
    QStringList esperadas;
    for (const auto& [grupo, primeiro] : grupos)
        for (int i = 1; i <= 5; ++i)
            esperadas << QStringLiteral("lct_%1%2:%1%2=%3.00").arg(QLatin1String(grupo)).arg(i).arg(primeiro + i - 1);
    EXPECT_EQ(vistas, esperadas);
}
