// Sale-side posting on a real database: header validation, the note and pre-sale headers with
// everything they imply, items with their satellites and tax rows, the lists read back, the
// pre-sale deleted, and a forced failure that leaves nothing behind.
#include <gtest/gtest.h>

#include <functional>

#include "documents/tests/NotaTransferenciaTeste.h"
#include "documents/tests/NotaVendaTeste.h"
#include "documents/uClass_Venda.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilTributacao.h"
#include "testing/Printers.h"

namespace {

using O = TOperacaoVenda;
using namespace vendateste;

const QStringList kTabelasVenda = {
    "estlct1v",     "estlct2v",   "estlct3v",    "estped",    "estped1",
    "estped2",      "vdainf1",    "vdainf2",     "vdainf3",   "lotmov",
    "estlct10v",    "pbmvdacapa", "pbmvdaitens", "estven",    "estfpc",
    "estfpc1",      "lstvda",     "lstpromo",    "lstpromo1", "estlctcredsimples",
    "nsu_pendence", "nsu_to_key", "ppakey",      "estlct7v",  "partilhaicmsitens"};

QString qVenda(const QString& sql) {
    return mrqtest::queryValue(sql);
}

class VendaLancamento : public ::testing::Test {
protected:
    void SetUp() override {
        Parametros(false);
        mrqtest::clearTables(kTabelasVenda);
        Cadastros(100);
    }
    void TearDown() override { Desfazer_TransacaoAberta(); }
};

// ---- validation ---------------------------------------------------------------------------------

TEST_F(VendaLancamento, HeaderAndItemValidationFirstFailureWins) {
    TClass_Venda v(1);
    struct Caso {
        const char* nome;
        std::function<void(TReg_CapaVenda&)> muda;
        const char* esperado;
    };
    const Caso casos[] = {
        {"valid", [](TReg_CapaVenda&) {}, ""},
        {"branch first",
         [](TReg_CapaVenda& c) {
             c.FG = 0;
             c.Nota = 0;
         },
         "Falta informar FILIAL"},
        {"number",
         [](TReg_CapaVenda& c) {
             c.Nota = -1;
             c.Vendedor = 0;
         },
         "Falta informar NOTA"},
        {"seller", [](TReg_CapaVenda& c) { c.Vendedor = 0; }, "Falta informar VENDEDOR"},
        {"agreement note takes seller 1 and customer 1",
         [](TReg_CapaVenda& c) {
             c.Operacao = O::NotaConvenioNFe;
             c.Vendedor = 0;
             c.Cliente = "x";
         },
         ""},
        {"customer not digits", [](TReg_CapaVenda& c) { c.Cliente = "12a"; },
         "Falta informar EMPRESA/CLIENTE"},
        {"company 0", [](TReg_CapaVenda& c) { c.Empresa = "0"; }, "Falta informar EMPRESA/CLIENTE"},
        {"value 0", [](TReg_CapaVenda& c) { c.ValorNota = Currency(); }, "Falta informar VALOR DA NOTA"},
        {"series blank", [](TReg_CapaVenda& c) { c.Serie = "  "; }, "Falta informar SERIE"},
    };
    for (const Caso& caso : casos) {
        TReg_CapaVenda c = Capa(O::VendaNFe, 10);
        caso.muda(c);
        EXPECT_EQ(v.Valida_InformacaoCapa(c), caso.esperado) << caso.nome;
    }
    struct CasoItem {
        const char* nome;
        std::function<void(TReg_ItemVenda&)> muda;
        const char* esperado;
    };
    const CasoItem itens[] = {
        {"valid", [](TReg_ItemVenda&) {}, ""},
        {"product",
         [](TReg_ItemVenda& i) {
             i.Produto = 0;
             i.Quantidade = 0;
         },
         "Falta informar CODIGO PRODUTO"},
        {"quantity", [](TReg_ItemVenda& i) { i.Quantidade = 0; }, "Falta informar QUANTIDADE PRODUTO"},
        {"type", [](TReg_ItemVenda& i) { i.TipoProduto = Currency(); }, "Falta informar TIPO DE PRODUTO"},
        {"laboratory", [](TReg_ItemVenda& i) { i.Laboratorio = 0; }, "Falta informar LABORATORIO"},
        {"sequence", [](TReg_ItemVenda& i) { i.Sequencia = 0; }, "Falta informar SEQUENCIAMENTO"},
        {"seller 1000", [](TReg_ItemVenda& i) { i.VendedorItem = 1000; }, "Falta informar VENDEDOR DO ITEM"},
        {"agreement item seller is 1",
         [](TReg_ItemVenda& i) {
             i.VendedorItem = 0;
             i.Tipo = TClass_Venda::Get_NumTipo(O::NotaConvenio);
         },
         ""},
    };
    for (const CasoItem& caso : itens) {
        TReg_ItemVenda i = Item(O::VendaNFe, 10, 1);
        caso.muda(i);
        EXPECT_EQ(v.Valida_InformacaoItens(i), caso.esperado) << caso.nome;
    }
}

// ---- note header --------------------------------------------------------------------------------

TEST_F(VendaLancamento, NoteHeaderPostsItsRowsPendenciesAndCustomerAndReadsBack) {
    for (const bool serie : {false, true}) {
        SCOPED_TRACE(serie);
        Parametros(serie);
        ParametrosHost::Definir(ParametroHost::IntegracaoKV7, "1");
        mrqtest::clearTables(kTabelasVenda);
        Cadastros(100);
        mrqtest::execSql(
            "insert into cadclidep (dep_cliente, dep_codigo, dep_razao) values (5000000123, 2, 'JOANA')");
        TClass_Venda v(1);
        TReg_CapaVenda c = Capa(O::VendaNFe, 345, serie ? "1" : "--");
        c.AutorizacaoPBM = "AUT-77";
        c.Pontos = Currency::fromInteger(5);
        c.MaiorCompra = Currency::fromInteger(50);
        TReg_TeleEntrega e;
        TClass_Venda::Init_RegistroTeleEntrega(e);
        e.Cidade = 4;
        e.Bairro = 9;
        ASSERT_EQ(v.Lancar_CapaNota_Fiscal(c, e), "");
        const QString s = serie ? "1" : "--";
        EXPECT_EQ(
            qVenda(
                "select concat_ws('|', lct_tipo, lct_serie, lct_oper, lct_cod_vend, lct_empresa, "
                "lct_cod_cliente,"
                " lct_dt_emissao, lct_nat_oper, lct_vlr_nota, lct_descto_prom, lct_base_icm5, lct_vlr_icm1,"
                " lct_per_icm2, lct_usuario, lct_hora, lct_soma_cmv_contabil, lct_serie_ecf, lct_cancelada,"
                " lct_dt_cancel is null, lct_cond_pgto, lct_cod_gerente, lct_cod_cidade, lct_cod_bairro, "
                "lct_coo)"
                " from estlct1v where lct_fg=7 and lct_nota=345"),
            "4|" + s +
                "|5|33|3|5000000123|2026-12-10|5102|123.45|1.00|104.00|10.00|13.00|JOSÉ|14:25:36|"
                "20.1234|ECF'01\\|0|1|2|44|4|9|778");
        EXPECT_EQ(
            qVenda("select concat_ws('|', pbm_tipo, pbm_serie, pbm_numero_autorizacao) from pbmvdacapa"),
            "4|" + s + "|AUT-77");
        EXPECT_EQ(qVenda("select count(*) from nsu_pendence"), "2") << "customer and note";
        EXPECT_EQ(qVenda("select count(*) from ppakey"), "0") << "operation 100 has no accounting mapping";
        EXPECT_EQ(qVenda("select cli_pontuacao from cadcli"), "105");
        EXPECT_EQ(qVenda("select concat_ws('|', cnv_dt_ult_compra, cnv_vlr_maior_cpr) from clicnv"),
                  "2026-12-10|123.45");

        // Read back, with the dependent's information row and the offer-coverage rows of two items.
        mrqtest::execSql(
            "insert into vdainf1 (vda_fg, vda_tipo, vda_nota, vda_serie, vda_operacao, vda_str_info)"
            " values (7, 4, 345, '" +
            s +
            "', 1, '1234567890123456  JOANA DA SILVA   ');"
            "insert into vdainf2 (vda_fg, vda_tipo, vda_nota, vda_serie, vda_seq, vda_produto,"
            " vda_operacao, vda_str_info) values (7, 4, 345, '" +
            s +
            "', 1, 100, 8, '1.00@2.00@3.00@4.00@5.00'),"
            " (7, 4, 345, '" +
            s + "', 2, 100, 8, '1.50@0.50@1@x@9')");
        TClass_Venda leitor(1);
        ASSERT_EQ(leitor.ConsultarNota({7, 345, 4, s}), "");
        const TReg_CapaVenda lida = leitor.Get_RegistroCapa();
        EXPECT_EQ(lida.Operacao, O::VendaNFe);
        EXPECT_EQ(lida.SubTipo, TOperVenda::Oper5);
        EXPECT_EQ(lida.Serie, s);
        EXPECT_EQ(lida.ValorNota, Currency::fromRaw(1234500));
        EXPECT_EQ(lida.PercICMS[1], Currency::fromInteger(13));
        EXPECT_EQ(lida.SerieECF, "ECF'01\\");
        EXPECT_EQ(lida.Gerente, 44);
        EXPECT_EQ(lida.Entrega.Bairro, 9);
        EXPECT_EQ(lida.IdentDependente, "1234567890123456");
        EXPECT_EQ(lida.NomeDependente, "JOANA DA SILVA");
        EXPECT_TRUE(lida.TemDescontoCO);
        EXPECT_EQ(lida.DescontoCO.Valores[0], Currency::fromRaw(25000));
        EXPECT_EQ(lida.DescontoCO.Valores[2], Currency::fromInteger(4));
        EXPECT_EQ(lida.DescontoCO.Valores[3], Currency::fromInteger(4)) << "x reads as 0";
        EXPECT_EQ(lida.DescontoCO.Valores[4], Currency()) << "the fifth is not summed";

        EXPECT_EQ(leitor.ConsultarNota({7, 346, 4, s}), "<.EOF.>");
        EXPECT_EQ(leitor.ConsultarNota({7, 345, 4, " "}), "Falta informar FILIAL E/OU PEDIDO E/OU SERIE");
    }
}

// The dependent's information (vdainf1, operation 1) read with the note's header: the row its
// own select found, by the key as the caller gives it (without the series when the series is not
// part of the key, the first series' row).
TEST_F(VendaLancamento, DependentInformationIsTheRowOfTheNotesKey) {
    const struct {
        const char* nome;
        bool serieNaChave;
        const char* vdainf1;  // rows (series, operation, text), "" none
        const char* ident;
        const char* dependente;
    } casos[] = {
        {"no information row", false, "", "", ""},
        {"the note's row", false, "('2', 1, '1234567890123456  JOANA DA SILVA   ')", "1234567890123456",
         "JOANA DA SILVA"},
        {"the note's row, series in the key", true, "('2', 1, '1234567890123456  JOANA DA SILVA   ')",
         "1234567890123456", "JOANA DA SILVA"},
        {"a blank text", false, "('2', 1, '   ')", "", ""},
        {"another operation", false, "('2', 2, '1234567890123456  JOANA DA SILVA')", "", ""},
        {"series outside the key: the first series' row", false,
         "('2', 1, '2222222222222222BEATRIZ'), ('1', 1, '1111111111111111 MARIA')", "1111111111111111",
         "MARIA"},
        {"series in the key: its own row", true,
         "('2', 1, '2222222222222222BEATRIZ'), ('1', 1, '1111111111111111 MARIA')", "2222222222222222",
         "BEATRIZ"},
        {"series in the key, only another series' row", true, "('1', 1, '1111111111111111 MARIA')", "", ""},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Parametros(caso.serieNaChave);
        mrqtest::clearTables({"estlct1v", "vdainf1", "vdainf2"});
        mrqtest::execSql(
            "insert into estlct1v (lct_fg, lct_tipo, lct_nota, lct_serie) values (7, 4, 345, '2')");
        if (*caso.vdainf1)
            mrqtest::execSql(
                "insert into vdainf1 (vda_fg, vda_tipo, vda_nota, vda_serie, vda_operacao, "
                "vda_str_info) values " +
                QString(caso.vdainf1).replace("(", "(7, 4, 345, "));
        TClass_Venda leitor(1);
        ASSERT_EQ(leitor.ConsultarNota({7, 345, 4, "2"}), "");
        EXPECT_EQ(leitor.Get_RegistroCapa().IdentDependente, caso.ident);
        EXPECT_EQ(leitor.Get_RegistroCapa().NomeDependente, caso.dependente);
    }
}

TEST_F(VendaLancamento, PointsAreCappedAndReturnsRemoveAtMostTheBalance) {
    struct Caso {
        const char* nome;
        O op;
        int saldo;
        int pontos;
        bool semAtualizar;
        const char* esperado;
    };
    const Caso casos[] = {
        {"sale adds", O::NFCe, 100, 20, false, "120"},
        {"sale capped", O::VendaNFe, 999990, 20, false, "999999"},
        {"return of 50 over 20", O::RetornoClienteNFe, 20, 50, false, "0"},
        {"return of 5 over 20", O::RetornoCliente, 20, 5, false, "15"},
        {"return with nothing", O::RetornoClienteM1, 0, 50, false, "0"},
        {"updates off", O::VendaNFe, 100, 20, true, "100"},
        {"agreement note leaves points", O::NotaConvenio, 100, 20, false, "100"},
    };
    int nota = 1;
    for (const Caso& caso : casos) {
        mrqtest::clearTables({"estlct1v", "ppakey"});
        Cadastros(caso.saldo);
        TClass_Venda v(1);
        TReg_CapaVenda c = Capa(caso.op, nota++);
        c.Pontos = Currency::fromInteger(caso.pontos);
        c.SemAtualizarCliente = caso.semAtualizar;
        ASSERT_EQ(v.Lancar_CapaNota_Fiscal(c, c.Entrega), "") << caso.nome;
        EXPECT_EQ(qVenda("select cli_pontuacao from cadcli"), caso.esperado) << caso.nome;
    }
}

TEST_F(VendaLancamento, NumberAboveEightDigitsIsRefusedExceptForPreSales) {
    TClass_Venda v(1);
    EXPECT_EQ(v.Lancar_CapaNota_Fiscal(Capa(O::VendaNFe, 100000000), {}),
              "Número da nota está maior que 8 caracteres");
    EXPECT_EQ(qVenda("select count(*) from estlct1v"), "0");
    EXPECT_EQ(v.Lancar_CapaNota_Fiscal(Capa(O::PreVenda, 100000000, "--"), {}), "");
    EXPECT_EQ(qVenda("select ped_pedido from estped"), "100000000");
}

// Another terminal posted the number first: the header says so in words, not as the server's key
// text, and posts nothing more.
TEST_F(VendaLancamento, NumberTakenByAnotherNoteIsToldInWords) {
    TClass_Venda v(1);
    ASSERT_EQ(v.Lancar_CapaNota_Fiscal(Capa(O::VendaNFe, 812), {}), "");
    const TReg_CapaVenda outra = Capa(O::VendaNFe, 812);
    EXPECT_EQ(
        v.Lancar_CapaNota_Fiscal(outra, {}),
        QStringLiteral("O número 812 da série %1 já foi usado por outra nota. Processe a nota novamente "
                       "para que ela receba um novo número.")
            .arg(outra.Serie));
    EXPECT_EQ(qVenda("select count(*) from estlct1v"), "1");
}

// ---- pre-sale -----------------------------------------------------------------------------------

TEST_F(VendaLancamento, PreSaleHeaderKeepsDeliveryAndReadsBack) {
    mrqtest::execSql(
        "insert into cadbai (bai_codigo, bai_cidade, bai_nome, bai_regiao) values (9, 4, 'CENTRO', 3);"
        "insert into carcidreg (reg_codigo, reg_cidade, reg_regiao) values (3, 4, 'NORTE')");
    struct Caso {
        const char* nome;
        int filialCapa;
        bool tele;
        const char* cartao;
        const char* esperado;
    };
    const Caso casos[] = {
        {"own branch keeps the card", kFilial, true, "CARTAO-1", "CARTAO-1"},
        {"delivery of another branch stores the number", 8, true, "CARTAO-1", "501"},
        {"no card stores the number", kFilial, false, "", "501"},
    };
    for (const Caso& caso : casos) {
        mrqtest::clearTables({"estped"});
        TClass_Venda v(1);
        TReg_CapaVenda c = Capa(O::Orcamento, 501, "--");
        c.FG = caso.filialCapa;
        c.TeleEntrega = caso.tele;
        c.Cartao = caso.cartao;
        c.PrescricaoMedica = "CRM 123";
        TReg_TeleEntrega e;
        TClass_Venda::Init_RegistroTeleEntrega(e);
        e.Fone = "11 5555";
        e.Endereco = "RUA D'ÁGUA";
        e.Bairro = 9;
        e.Cidade = 4;
        e.Regiao = 3;
        e.Troco = Currency::fromInteger(50);
        e.DataNegociada = QDateTime(QDate(2026, 12, 11), QTime(0, 0));
        e.HoraNegociada = "18:00";
        ASSERT_EQ(v.Lancar_CapaNota_Fiscal(c, e), "") << caso.nome;
        EXPECT_EQ(qVenda("select ped_cartao from estped"), caso.esperado) << caso.nome;
        EXPECT_EQ(
            qVenda("select concat_ws('|', ped_tipo_lcto, ped_usuario, ped_fg_origem, ped_em_processo, "
                   "ped_tel_dt_negociada, ped_prescricao_med, ped_tel_regiao, length(ped_md5_record)) from "
                   "estped"),
            "1|JOSÉ|7|0|2026-12-11|CRM 123|3|32")
            << caso.nome;
        TClass_Venda leitor(1);
        ASSERT_EQ(leitor.ConsultarPreVenda(caso.filialCapa, 501), "");
        const TReg_CapaVenda lida = leitor.Get_RegistroCapa();
        EXPECT_EQ(lida.Operacao, O::Orcamento);
        EXPECT_EQ(lida.Serie, "--");
        EXPECT_EQ(lida.ViasImpressao, 1);
        const TReg_TeleEntrega le = leitor.Get_RegistroTeleEntrega();
        EXPECT_EQ(le.Endereco, "RUA D'ÁGUA");
        EXPECT_EQ(le.NomeBairro, "CENTRO");
        EXPECT_EQ(le.Regiao, 3);
        EXPECT_EQ(le.NomeRegiao, "NORTE");
        EXPECT_EQ(le.Troco, Currency::fromInteger(50));
        EXPECT_EQ(le.DataNegociada.date(), QDate(2026, 12, 11));
    }
    TClass_Venda v(1);
    EXPECT_EQ(v.ConsultarPreVenda(kFilial, 999), "<.EOF.>");
    EXPECT_EQ(v.ConsultarPreVenda(0, 501), "Falta informar FILIAL E/OU PEDIDO");
}

// Every column the pre-sale and the note header share, and those of the pre-sale and its delivery,
// reads back as it was posted, each under its own table's prefix.
TEST_F(VendaLancamento, HeaderColumnsReadBackAsPostedUnderEitherTable) {
    TReg_CapaVenda c = Capa(O::Orcamento, 601, "--");
    c.Vendedor = 41;
    c.Empresa = "12";
    c.Cliente = "5000000123";
    c.DataEmissao = QDateTime(QDate(2026, 11, 30), QTime(0, 0));
    c.ValorNota = Currency::fromRaw(998800);
    c.DescontoPromocao = Currency::fromRaw(11100);
    c.DescontoAVista = Currency::fromRaw(22200);
    c.DescontoConvenio = Currency::fromRaw(33300);
    c.ValorComissao = Currency::fromRaw(44400);
    c.ModalidadePgto = 6;
    c.Hora = "09:08:07";
    c.TeleEntrega = true;
    c.PrescricaoMedica = "CRM 77";
    c.NomeModalidadePgto = "CARTAO";
    c.PercDescontoBalcao = Currency::fromRaw(12345);
    c.ClienteBalcao = "BALCAO";
    c.Matricula = "MAT-1";
    c.NSUOperadora = "NSU-9";
    c.PsiRazao = "PSI";
    c.PsiFone = "11 1111";
    c.PsiRazaoComprador = "COMPRADOR";
    c.Requisicao = "REQ-2";
    c.ValorEntrada = Currency::fromRaw(55500);
    c.ValorEntradaCheque = Currency::fromRaw(66600);
    c.ValorEntradaCartao = Currency::fromRaw(77700);
    c.AConferir = true;
    c.ViasImpressao = 3;
    c.UsouSenha = "S";
    c.PreVendaEditada = true;
    TReg_TeleEntrega e;
    TClass_Venda::Init_RegistroTeleEntrega(e);
    e.Fone = "11 2222";
    e.Endereco = "RUA B";
    e.Bairro = 8;
    e.Cidade = 5;
    e.Complemento = "APTO 2";
    e.PontoReferencia = "PRACA";
    e.Obs1 = "OBS 1";
    e.Obs2 = "OBS 2";
    e.Troco = Currency::fromRaw(88800);
    e.OpcaoEntrega = 2;
    e.DataNegociada = QDateTime(QDate(2026, 12, 1), QTime(0, 0));
    e.HoraNegociada = "10:30";
    TClass_Venda v(1);
    ASSERT_EQ(v.Lancar_CapaNota_Fiscal(c, e), "");
    TReg_CapaVenda nota = c;
    nota.Operacao = O::VendaNFe;
    nota.Nota = 602;
    ASSERT_EQ(v.Lancar_CapaNota_Fiscal(nota, e), "");

    using Texto = std::function<QString(const TReg_CapaVenda&)>;
    const auto dec = [](Currency TReg_CapaVenda::*m) {
        return Texto([m](const TReg_CapaVenda& k) { return (k.*m).toString(4); });
    };
    const auto num = [](std::int32_t TReg_CapaVenda::*m) {
        return Texto([m](const TReg_CapaVenda& k) { return QString::number(k.*m); });
    };
    const auto txt = [](QString TReg_CapaVenda::*m) {
        return Texto([m](const TReg_CapaVenda& k) { return k.*m; });
    };
    const auto sim = [](bool TReg_CapaVenda::*m) {
        return Texto([m](const TReg_CapaVenda& k) { return QString(k.*m ? "1" : "0"); });
    };
    struct Campo {
        const char* nome;
        Texto valor;
        bool soPreVenda;
    };
    const Campo comuns[] = {
        {"FG", num(&TReg_CapaVenda::FG), false},
        {"Vendedor", num(&TReg_CapaVenda::Vendedor), false},
        {"Empresa", txt(&TReg_CapaVenda::Empresa), false},
        {"Cliente", txt(&TReg_CapaVenda::Cliente), false},
        {"DataEmissao", [](const TReg_CapaVenda& k) { return k.DataEmissao.toString(Qt::ISODate); }, false},
        {"ValorNota", dec(&TReg_CapaVenda::ValorNota), false},
        {"DescontoPromocao", dec(&TReg_CapaVenda::DescontoPromocao), false},
        {"DescontoAVista", dec(&TReg_CapaVenda::DescontoAVista), false},
        {"DescontoConvenio", dec(&TReg_CapaVenda::DescontoConvenio), false},
        {"ValorComissao", dec(&TReg_CapaVenda::ValorComissao), false},
        {"ModalidadePgto", num(&TReg_CapaVenda::ModalidadePgto), false},
        {"Hora", txt(&TReg_CapaVenda::Hora), false},
        {"TeleEntrega", sim(&TReg_CapaVenda::TeleEntrega), false},
        {"PrescricaoMedica", txt(&TReg_CapaVenda::PrescricaoMedica), false},
        {"NomeModalidadePgto", txt(&TReg_CapaVenda::NomeModalidadePgto), true},
        {"PercDescontoBalcao", dec(&TReg_CapaVenda::PercDescontoBalcao), true},
        {"ClienteBalcao", txt(&TReg_CapaVenda::ClienteBalcao), true},
        {"Matricula", txt(&TReg_CapaVenda::Matricula), true},
        {"NSUOperadora", txt(&TReg_CapaVenda::NSUOperadora), true},
        {"PsiRazao", txt(&TReg_CapaVenda::PsiRazao), true},
        {"PsiFone", txt(&TReg_CapaVenda::PsiFone), true},
        {"PsiRazaoComprador", txt(&TReg_CapaVenda::PsiRazaoComprador), true},
        {"Requisicao", txt(&TReg_CapaVenda::Requisicao), true},
        {"ValorEntrada", dec(&TReg_CapaVenda::ValorEntrada), true},
        {"ValorEntradaCheque", dec(&TReg_CapaVenda::ValorEntradaCheque), true},
        {"ValorEntradaCartao", dec(&TReg_CapaVenda::ValorEntradaCartao), true},
        {"AConferir", sim(&TReg_CapaVenda::AConferir), true},
        {"ViasImpressao", num(&TReg_CapaVenda::ViasImpressao), true},
        {"UsouSenha", txt(&TReg_CapaVenda::UsouSenha), true},
        {"PreVendaEditada", sim(&TReg_CapaVenda::PreVendaEditada), true},
    };
    TClass_Venda preVenda(1);
    ASSERT_EQ(preVenda.ConsultarPreVenda(kFilial, 601), "");
    TClass_Venda lancada(1);
    ASSERT_EQ(lancada.ConsultarNota({kFilial, 602, TClass_Venda::Get_NumTipo(O::VendaNFe), "--"}), "");
    for (const Campo& campo : comuns) {
        EXPECT_EQ(campo.valor(preVenda.Get_RegistroCapa()), campo.valor(c)) << "pre-sale " << campo.nome;
        if (!campo.soPreVenda) {
            EXPECT_EQ(campo.valor(lancada.Get_RegistroCapa()), campo.valor(c)) << "note " << campo.nome;
        }
    }
    EXPECT_EQ(preVenda.Get_RegistroCapa().Usuario, "JOSÉ");
    EXPECT_EQ(lancada.Get_RegistroCapa().Usuario, "JOSÉ");

    const TReg_TeleEntrega lida = preVenda.Get_RegistroTeleEntrega();
    EXPECT_EQ(QStringList({lida.Fone, lida.Endereco, QString::number(lida.Bairro),
                           QString::number(lida.Cidade), lida.Complemento, lida.PontoReferencia, lida.Obs1,
                           lida.Obs2, lida.Troco.toString(2), QString::number(lida.OpcaoEntrega),
                           lida.DataNegociada.date().toString(Qt::ISODate), lida.HoraNegociada}),
              QStringList({e.Fone, e.Endereco, "8", "5", e.Complemento, e.PontoReferencia, e.Obs1, e.Obs2,
                           e.Troco.toString(2), "2", "2026-12-01", "10:30"}));
}

TEST_F(VendaLancamento, PreSaleItemsPostWithTheirInformationAndReadBack) {
    TClass_Venda v(1);
    const TReg_CapaVenda c = Capa(O::PreVenda, 77, "--");
    ASSERT_EQ(v.Lancar_CapaNota_Fiscal(c, c.Entrega), "");
    TReg_ItemVenda a = Item(O::PreVenda, 77, 1);
    a.QtdeDiaria = Currency::fromRaw(15000);
    a.DataTermino = QDateTime(QDate(2027, 1, 31), QTime(0, 0));
    a.TipoDesconto = 23;
    a.DescontoCO.Valores = {Currency::fromInteger(1), Currency::fromInteger(2), Currency::fromInteger(3),
                            Currency::fromInteger(4), Currency::fromInteger(5)};
    TReg_ItemVenda b = Item(O::PreVenda, 77, 2);
    b.QtdeDiaria = Currency::fromInteger(2);
    b.PercDesconto = Currency::fromInteger(120);
    ASSERT_EQ(v.Lancar_ItensNota_Fiscal(c, a, true, true, true), "");
    ASSERT_EQ(v.Lancar_ItensNota_Fiscal(c, b, true, true, true), "");
    EXPECT_EQ(
        mrqtest::queryColumn("select concat_ws('|', ped_seq, ped_qtde_diario, ifnull(ped_data_termino,'-'),"
                             " ped_perc_desc, ped_tipo_descto, ped_descricao_prod, length(ped_md5_record))"
                             " from estped1 order by ped_seq"),
        QStringList({"1|-150|2027-01-31|10.00|0|DIPIRONA 500MG COM UM NOME BEM COMPRIDO |32",
                     "2|2|-|99.99|1|DIPIRONA 500MG COM UM NOME BEM COMPRIDO |32"}));
    EXPECT_EQ(
        mrqtest::queryColumn("select concat_ws('|', vda_tipo, vda_seq, vda_operacao, vda_str_info, vda_serie)"
                             " from vdainf2 order by vda_seq, vda_operacao"),
        QStringList({"9|1|7|23@|--", "9|1|8|1.00@2.00@3.00@4.00@5.00|--", "9|2|7|2@|--"}));
    EXPECT_EQ(qVenda("select count(*) from estven"), "0") << "pre-sales count no statistics";

    ASSERT_EQ(v.Carregar_Lista_ItensPre(kFilial, 77, 9, 0), "");
    TReg_ItemVenda lido;
    ASSERT_EQ(v.Get_Lista_ItensPre(0, lido), "");
    EXPECT_EQ(lido.QtdeDiaria, Currency::fromRaw(15000));
    EXPECT_EQ(lido.TipoDesconto, 23) << "the kind as typed, from the information row";
    EXPECT_EQ(lido.DescontoCO.Valores[2], Currency::fromInteger(3));
    EXPECT_EQ(lido.GrupoPrincipal, 5);
    ASSERT_EQ(v.Get_Lista_ItensPre(1, lido), "");
    EXPECT_EQ(lido.QtdeDiaria, Currency::fromInteger(2));

    // The sequences kept in the pre-sale's information row of kind 28 select the items.
    mrqtest::execSql(
        "insert into vdainf1 (vda_fg, vda_tipo, vda_nota, vda_operacao, vda_str_info) values (7, 9, 77, 29, "
        "'2')");
    ASSERT_EQ(v.Carregar_Lista_ItensPre(kFilial, 77, 9, 0), "");
    ASSERT_EQ(v.Get_Lista_ItensPre(0, lido), "");
    EXPECT_EQ(lido.Sequencia, 2);
    EXPECT_THROW(v.Get_Lista_ItensPre(1, lido), std::exception);

    TClass_Venda novo(1);
    EXPECT_EQ(novo.Get_Lista_ItensPre(0, lido), "Falta informar Get_Lista_ItensPre - FLstItensPre=null");
    EXPECT_EQ(novo.Carregar_Lista_ItensPre(kFilial, 78, 9, 0), "<.EOF.>");
}

TEST_F(VendaLancamento, DeletingAPreSaleRemovesItsRowsOnly) {
    mrqtest::execSql(
        "insert into estped (ped_fg, ped_pedido) values (7, 77), (7, 78);"
        "insert into estped1 (ped_fg, ped_pedido, ped_seq) values (7, 77, 1), (7, 78, 1);"
        "insert into estped2 (ped_fg, ped_pedido) values (7, 77);"
        "insert into vdainf1 (vda_fg, vda_tipo, vda_nota, vda_operacao) values (7, 9, 77, 1), (7, 10, 77, "
        "2), (7, 4, 77, 1);"
        "insert into vdainf2 (vda_fg, vda_tipo, vda_nota, vda_seq, vda_operacao) values (7, 9, 77, 1, 7), "
        "(7, 4, 77, 1, 7);"
        "insert into vdainf3 (vda_fg, vda_tipo, vda_nota) values (7, 10, 77);"
        "insert into lotmov (mov_base_oper, mov_fg, mov_nota, mov_tipo, mov_cod_forn, mov_codigo, "
        "mov_seq_in_nf)"
        " values (0, 7, 77, 9, 1, 100, 1), (0, 7, 77, 9, 2, 100, 1);"
        "insert into estlct10v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq) values (7, 9, 77, '--', 1),"
        " (7, 9, 77, '1', 1), (7, 4, 77, '--', 1)");
    TClass_Venda v(1);
    ASSERT_EQ(v.DeletarPreVendas_ByKey(kFilial, 77, true), "");
    EXPECT_EQ(qVenda("select group_concat(ped_pedido) from estped"), "78");
    EXPECT_EQ(qVenda("select group_concat(ped_pedido) from estped1"), "78");
    EXPECT_EQ(qVenda("select count(*) from estped2"), "0");
    EXPECT_EQ(qVenda("select group_concat(vda_tipo) from vdainf1"), "4");
    EXPECT_EQ(qVenda("select group_concat(vda_tipo) from vdainf2"), "4");
    EXPECT_EQ(qVenda("select count(*) from vdainf3"), "0");
    EXPECT_EQ(qVenda("select group_concat(mov_cod_forn) from lotmov"), "2");
    EXPECT_EQ(qVenda("select group_concat(concat(lct_tipo, lct_serie) order by lct_tipo) from estlct10v"),
              "4--,91");
}

// ---- note items and taxes -----------------------------------------------------------------------

TEST_F(VendaLancamento, NoteItemsPostTheirSatellitesAndStatistics) {
    ParametrosHost::Definir(ParametroHost::ChaveLongaFPC, "1");
    mrqtest::execSql(
        "insert into lstpromo (lst_fg, lst_lista, lst_situacao, lst_liberado_filiais) values (7, 12, 3, "
        "',7,');"
        "insert into lstpromo1 (lst_fg, lst_lista, lst_cod_produto) values (7, 12, 100)");
    TClass_Venda v(1);
    const TReg_CapaVenda c = Capa(O::VendaNFe, 345);
    ASSERT_EQ(v.Lancar_CapaNota_Fiscal(c, c.Entrega), "");
    TReg_ItemVenda a = Item(O::VendaNFe, 345, 1);
    a.TipoDesconto = 14;
    a.PBM = 2;
    a.SubsidioPBM = Currency::fromRaw(45000);
    a.UsoContinuo = true;
    a.QtdeDiaria = Currency::fromInteger(2);
    a.DataTermino = QDateTime(QDate(2027, 1, 10), QTime(0, 0));
    a.DescontoCO.Valores[2] = Currency::fromInteger(5);
    TReg_ItemVenda b = Item(O::VendaNFe, 345, 2);
    b.TipoDesconto = 1;
    ASSERT_EQ(v.Lancar_ItensNota_Fiscal(c, a, true, true, true), "");
    ASSERT_EQ(v.Lancar_ItensNota_Fiscal(c, b, true, true, true), "");

    EXPECT_EQ(
        mrqtest::queryColumn("select concat_ws('|', lct_seq, lct_tipo, lct_qtde, lct_vlr_total, lct_cmv,"
                             " lct_tipo_descto, lct_pbm, lct_cod_vend) from estlct2v order by lct_seq"),
        QStringList({"1|4|3|30.00|15.1234|0|2|33", "2|4|3|30.00|15.1234|1|0|33"}));
    EXPECT_EQ(qVenda("select concat_ws('|', pbm_seq_item, pbm_vlr_subsidio) from pbmvdaitens"), "1|4.50");
    EXPECT_EQ(qVenda("select concat_ws('|', vda_lct_seq, vda_lst_tipo, vda_lst_cod) from lstvda"), "1|0|12");
    EXPECT_EQ(qVenda("select concat_ws('|', vda_seq, vda_operacao, vda_str_info) from vdainf2"),
              "1|8|0.00@0.00@5.00@0.00@0.00");
    // One statistics row per item day and one sale per seller and month.
    EXPECT_EQ(mrqtest::queryColumn(
                  "select concat_ws('|', ven_codigo, ven_data, ven_qtde_vendida, ven_qtde_vendas,"
                  " ven_valor_vendas, ven_valor_desc_avista, ven_valor_cmv) from estven order by ven_codigo"),
              QStringList({"-1|2026-12-01|0|1|0.00|0.00|0.0000", "100|2026-12-10|6|0|54.00|3.00|30.2468"}));
    // Continuous use: the long key, the after-sale row.
    EXPECT_EQ(mrqtest::queryColumn(
                  "select concat_ws('|', fpc_key, fpc_pconsumo, fpc_situacao, ifnull(fpc_dt_termino,'-'),"
                  " fpc_dosagem, fpc_tipo) from estfpc order by fpc_key"),
              QStringList({"07000350000001230001001012260000034500141 |9.00|0|2027-01-10|2|4",
                           "07000350000001230001001012260000034500241 |9.00|0|-|0|4"}));
    EXPECT_EQ(qVenda("select count(*) from estfpc1 where fpc_ligar_pos_venda='0'"), "2");

    // A return subtracts from the same rows.
    const TReg_CapaVenda r = Capa(O::RetornoClienteNFe, 346);
    ASSERT_EQ(v.Lancar_CapaNota_Fiscal(r, r.Entrega), "");
    TReg_ItemVenda d = Item(O::RetornoClienteNFe, 346, 1);
    ASSERT_EQ(v.Lancar_ItensNota_Fiscal(r, d, true, false, true), "");
    EXPECT_EQ(
        qVenda("select concat_ws('|', ven_qtde_vendida, ven_valor_vendas) from estven where ven_codigo=100"),
        "3|27.00");
    EXPECT_EQ(qVenda("select ven_qtde_vendas from estven where ven_codigo=-1"), "0");
}

// A return on a day (and month) that has no statistics row yet opens it with its figures
// subtracted; the count flag decides whether the month loses one sale.
TEST_F(VendaLancamento, ReturnOpensStatisticsRowsSubtracted) {
    const struct {
        bool contaVenda;
        const char* vendasMes;
    } casos[] = {{true, "-1"}, {false, "0"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.contaVenda);
        SetUp();
        TClass_Venda v(1);
        const TReg_CapaVenda r = Capa(O::RetornoClienteNFe, 346);
        ASSERT_EQ(v.Lancar_CapaNota_Fiscal(r, r.Entrega), "");
        ASSERT_EQ(
            v.Lancar_ItensNota_Fiscal(r, Item(O::RetornoClienteNFe, 346, 1), caso.contaVenda, false, true),
            "");
        EXPECT_EQ(
            mrqtest::queryColumn("select concat_ws('|', ven_codigo, ven_qtde_vendida, ven_qtde_vendas,"
                                 " ven_valor_vendas, ven_valor_cmv) from estven order by ven_codigo"),
            QStringList({QString("-1|0|%1|0.00|0.0000").arg(caso.vendasMes), "100|-3|0|-27.00|-15.1234"}));
    }
}

TEST_F(VendaLancamento, TaxRowsPostWithCreditAndInformationAndReadBack) {
    for (const bool serie : {false, true}) {
        SCOPED_TRACE(serie);
        Parametros(serie);
        mrqtest::clearTables(kTabelasVenda);
        TClass_Venda v(1);
        const QString s = serie ? "1" : "--";
        const TReg_CapaVenda c = Capa(O::NFCe, 900, s);
        TReg_ESTLCT3v t;
        t.Chave = TClass_Venda::Get_ChaveNota_ByCapa(c);
        t.Sequencia = 1;
        t.CodTributacao = 1;
        t.BaseICMS = Currency::fromInteger(27);
        t.AliqICMS = Currency::fromInteger(18);
        t.ValorICMS = Currency::fromRaw(48600);
        t.CST = 2;
        t.CFOP = "5102";
        t.AliqPIS = Currency::fromRaw(165);
        t.CSTPIS = 1;
        t.AliqCOFINS = Currency::fromRaw(760);
        t.CSTCOFINS = 1;
        t.AliqCredSimples = Currency::fromInteger(2);
        t.ValorCredSimples = Currency::fromRaw(5400);
        t.ValorInformacao9 = 301;
        t.CustoContabil = Currency::fromRaw(123456);
        ASSERT_EQ(v.Lancar_InfoImposto_ItemNF(c, t), "");
        TReg_ESTLCT3v outra = t;
        outra.Chave.Nota = 901;
        EXPECT_EQ(v.Lancar_InfoImposto_ItemNF(c, outra),
                  "Registro Capa e Imposto não parecem se referir à mesma nota");
        v.Set_InfoOperacao9(false);
        TReg_ESTLCT3v segunda = t;
        segunda.Sequencia = 2;
        segunda.ValorCredSimples = Currency();
        ASSERT_EQ(v.Lancar_InfoImposto_ItemNF(c, segunda), "");
        EXPECT_EQ(
            qVenda(
                "select concat_ws('|', lct_tipo, lct_serie, lct_cst, lct_cfop, lct_pis_aliq, lct_cofins_cst,"
                " lct_cmv_contabil) from estlct3v where lct_seq=1"),
            "14|" + s + "|" + IndiceCST_To_Str(2) + "|5102|0.0165|1|12.3456");
        EXPECT_EQ(
            qVenda("select concat_ws('|', lct_base_oper, lct_cod_forn, lct_serie, lct_vlr_cred_simples) "
                   "from estlctcredsimples"),
            "0|0|" + s + "|0.5400");
        EXPECT_EQ(
            qVenda("select concat_ws('|', vda_produto, vda_operacao, vda_seq, vda_str_info) from vdainf2"),
            "0|9|1|301")
            << "only while the switch is on";
        mrqtest::execSql(
            "insert into partilhaicmsitens (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_uf_destino,"
            " lct_vlr_fundo_pobreza) values (7, 14, 900, '" +
            s + "', 2, 'PR', 1.25)");
        ASSERT_EQ(v.Carregar_Lista_InfoImposto_ByNota({7, 900, 14, s}), "");
        TReg_ESTLCT3v lido;
        ASSERT_EQ(v.Get_InfoTributo_BySeqItem(1, lido), "");
        EXPECT_EQ(lido.ValorICMS, Currency::fromRaw(48600));
        EXPECT_EQ(lido.CST, 2);
        EXPECT_EQ(lido.ValorInformacao9, 301);
        EXPECT_EQ(lido.ValorCredSimples, Currency::fromRaw(5400));
        ASSERT_EQ(v.Get_InfoTributo_BySeqItem(2, lido), "");
        EXPECT_EQ(lido.UFDestino, "PR");
        EXPECT_EQ(lido.ValorFCP, Currency::fromRaw(12500));
        EXPECT_EQ(v.Get_InfoTributo_BySeqItem(3, lido), "<.EOF.>");
        EXPECT_EQ(lido.Sequencia, -1);
    }
}

TEST_F(VendaLancamento, NoteItemsLoadWithSellersOrderAndFreight) {
    mrqtest::execSql(
        "insert into estlct1v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_cod_vend) values (7, 2, 50, '--', "
        "61);"
        "insert into estlct2v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo, lct_qtde, "
        "lct_vlr_total,"
        " lct_vlr_descto, lct_tipo_produto, lct_cod_vend) values"
        " (7, 2, 50, '--', 1, 100, 2, 20, 1, 1, 0), (7, 2, 50, '--', 2, 200, 1, 8, 0, 1, 5),"
        " (7, 2, 50, '--', 3, 100, 1, 10, 0, 1, 1000);"
        "insert into estlct7v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_vlr_frete) values (7, 2, "
        "50, '--', 1, 2.5);"
        "insert into estlct10v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_barra_venda) values (7, "
        "2, 50, '--', 1, '789X')");
    TClass_Venda v(1);
    const TReg_ChaveNotaTipo chave{7, 50, 2, "--"};
    ASSERT_EQ(v.Carregar_Lista_ItensNF(chave, false, false, false, 0), "");
    ASSERT_EQ(v.Get_QtdeItensNF(), 3);
    EXPECT_EQ(v.Get_ItemNF(0).VendedorItem, 61) << "no seller takes the note's";
    EXPECT_EQ(v.Get_ItemNF(0).CodigoBarrasDigitado, "789X");
    EXPECT_EQ(v.Get_ItemNF(0).Descricao, "DIPIRONA 500MG");
    EXPECT_EQ(v.Get_ItemNF(1).VendedorItem, 5);
    EXPECT_EQ(v.Get_ItemNF(2).VendedorItem, 61) << "1000 is out of range";
    ASSERT_EQ(v.Carregar_Lista_ItensNF(chave, true, false, false, -1), "");
    EXPECT_EQ(v.Get_ItemNF(0).Produto, 100);
    EXPECT_EQ(v.Get_ItemNF(2).Produto, 200) << "DIPIRONA before TAXA";

    // The freight of an agreement note: without the freight product the load fails; with it the
    // freight rows and the fee items become one item.
    EXPECT_EQ(
        v.Carregar_Lista_ItensNF(chave, false, false, true, 0),
        "Há valor de Frete informado na venda, para emitir a nota convênio deverá ser configurado um produto "
        "em:\rParâmetros > Parâmetros > Guia Tele-Entrega > Opção Produto Relacionado a Taxa de Entrega");
    v.Set_CodBarraProdutoFrete("7890000000200");
    mrqtest::execSql(
        "update estcad set cad_laboratorio = 33, cad_tipo_produto = 2.5, cad_descricao = 'TAXA ENTREGA' "
        "where cad_codigo = 200");
    ASSERT_EQ(v.Carregar_Lista_ItensNF(chave, false, false, true, 0), "");
    ASSERT_EQ(v.Get_QtdeItensNF(), 3);
    const TReg_ItemVenda frete = v.Get_ItemNF(2);
    EXPECT_EQ(frete.Produto, 200);
    EXPECT_EQ(frete.Sequencia, 1);
    EXPECT_EQ(frete.ValorTotal, Currency::fromRaw(105000)) << "2.50 of freight and 8.00 of the fee item";
    EXPECT_EQ(frete.TipoDesconto, 5);
    EXPECT_EQ(frete.Tributacao, "11");
    EXPECT_EQ(frete.Laboratorio, 33);
    EXPECT_EQ(frete.TipoProduto, Currency::fromRaw(25000));
    EXPECT_EQ(frete.Descricao, "TAXA ENTREGA");

    EXPECT_EQ(v.Carregar_Lista_ItensNF({7, 50, 2, ""}, false, false, false, 0),
              "Falta informar FILIAL E/OU PEDIDO E/OU SERIE");
    EXPECT_EQ(v.GetCMVItemVenda(chave, 1, 100), Currency());
    mrqtest::execSql(
        "update estlct2v set lct_cmv=10 where lct_seq=1; update estlct2v set lct_qtde=3, lct_cmv=10 where "
        "lct_seq=3");
    EXPECT_EQ(v.GetCMVItemVenda(chave, 1, 100), Currency::fromInteger(5));
    EXPECT_EQ(v.GetCMVItemVenda(chave, 3, 100), Currency::fromRaw(33300));
}

// Each item read back carries its note's key and its coded columns: an item without a seller takes
// the note's, a barcode typed at the sale stands as both barcodes.
TEST_F(VendaLancamento, NoteItemsReadBackTheirKeyAndCodedColumns) {
    mrqtest::execSql(
        "insert into estlct1v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_cod_vend) values (7, 2, 51, 'B', "
        "9);"
        "insert into estlct2v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo, lct_qtde, "
        "lct_vlr_total, lct_tipo_descto, lct_cod_vend) values (7, 2, 51, 'B', 1, 100, 1, 10, 3, 4),"
        " (7, 2, 51, 'B', 2, 200, 1, 8, 0, 0);"
        "insert into estlct10v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_barra_venda) values (7, "
        "2, 51, 'B', 2, '7891')");
    TClass_Venda v(1);
    ASSERT_EQ(v.Carregar_Lista_ItensNF({7, 51, 2, "B"}, false, false, false, 0), "");
    ASSERT_EQ(v.Get_QtdeItensNF(), 2);
    struct Caso {
        int indice, produto, tipoDesconto, vendedor;
        const char* barra;
    };
    for (const Caso& c : {Caso{0, 100, 3, 4, ""}, Caso{1, 200, 0, 9, "7891"}}) {
        SCOPED_TRACE(c.indice);
        const TReg_ItemVenda i = v.Get_ItemNF(c.indice);
        EXPECT_EQ(i.FG, 7);
        EXPECT_EQ(i.Tipo, 2);
        EXPECT_EQ(i.Nota, 51);
        EXPECT_EQ(i.Serie, "B");
        EXPECT_EQ(i.Produto, c.produto);
        EXPECT_EQ(i.TipoDesconto, c.tipoDesconto);
        EXPECT_EQ(i.VendedorItem, c.vendedor);
        EXPECT_EQ(i.CodigoBarrasVenda, c.barra);
        EXPECT_EQ(i.CodigoBarrasDigitado, c.barra);
    }
}

// ---- the whole posting rolled back --------------------------------------------------------------

// Each posting of the sale side run inside one transaction, then a statement the database refuses:
// every table is as it was before.
TEST_F(VendaLancamento, ForcedFailureInsideTheTransactionLeavesNothingBehind) {
    ParametrosHost::Definir(ParametroHost::IntegracaoKV7, "1");
    ParametrosHost::Definir(ParametroHost::ChaveLongaFPC, "1");
    mrqtest::execSql(
        "insert into lstpromo (lst_fg, lst_lista, lst_situacao, lst_liberado_filiais, lst_data_inicio,"
        " lst_data_fim) values (7, 12, 3, ',7,', current_date, current_date);"
        "insert into lstpromo1 (lst_fg, lst_lista, lst_cod_produto) values (7, 12, 100)");
    const TReg_CapaVenda nota = Capa(O::VendaNFe, 345);
    const TReg_CapaVenda pre = Capa(O::PreVenda, 88, "--");
    auto confere = [](const QString& st) {
        if (!st.isEmpty()) throw Exception(st);
    };
    struct Caso {
        const char* nome;
        std::function<void(TClass_Venda&)> posta;
    };
    const Caso casos[] = {
        {"note with items, taxes and satellites",
         [&](TClass_Venda& v) {
             TReg_CapaVenda c = nota;
             c.AutorizacaoPBM = "AUT";
             c.Pontos = Currency::fromInteger(7);
             confere(v.Lancar_CapaNota_Fiscal(c, c.Entrega));
             TReg_ItemVenda i = Item(O::VendaNFe, 345, 1);
             i.PBM = 1;
             i.TipoDesconto = 14;
             i.DescontoCO.Valores[2] = Currency::fromInteger(5);
             confere(v.Lancar_ItensNota_Fiscal(nota, i, true, true, true));
             TReg_ESTLCT3v t;
             t.Chave = TClass_Venda::Get_ChaveNota_ByCapa(nota);
             t.Sequencia = 1;
             t.ValorCredSimples = Currency::fromInteger(1);
             t.ValorInformacao9 = 3;
             confere(v.Lancar_InfoImposto_ItemNF(nota, t));
             // The same item again: the database refuses it in the middle of the run.
             v.Lancar_ItensNota_Fiscal(nota, i, true, true, true);
         }},
        {"pre-sale with items",
         [&](TClass_Venda& v) {
             confere(v.Lancar_CapaNota_Fiscal(pre, pre.Entrega));
             TReg_ItemVenda i = Item(O::PreVenda, 88, 1);
             i.DescontoCO.Valores[2] = Currency::fromInteger(5);
             confere(v.Lancar_ItensNota_Fiscal(pre, i, true, true, true));
             v.Lancar_CapaNota_Fiscal(pre, pre.Entrega);
         }},
        {"satellites, queue and reversal",
         [&](TClass_Venda& v) {
             QString st;
             v.Lancar_PagamentoHomologacao({7, O::VendaNFe, 5, "1"}, nullptr, st);
             confere(st);
             TReg_ESTLCT9v r;
             TClass_Venda::Init_RegistroESTLCT9v(r);
             r.Chave = {7, O::VendaNFe, 5, "1"};
             v.Lancar_ModalidadesPagamentoContabil(r, st);
             TReg_ESTLCT7v f;
             TClass_Venda::Init_RegistroESTLCT7v(f);
             f.Chave = r.Chave;
             f.Frete = Currency::fromInteger(1);
             v.Lancar_ValorFrete_ItemVenda(f, st);
             TReg_ESTLCT4v a;
             a.FG = 7;
             a.Nota = 5;
             a.Serie = "1";
             v.Gravar_ESTLCT4v(a, st);
             confere(v.Add_TrnNota_Pendente({"CX", 7, 5, 4, "1", ""}, true));
             confere(v.ReverterCancelamento_NotaFiscal_Capa(Capa(O::VendaNFe, 5)));
             v.Lancar_ValorFrete_ItemVenda(f, st);
         }},
    };
    for (const Caso& caso : casos) {
        // A cancelled note of the branch for the satellites and the reversal.
        mrqtest::clearTables({"estlct1v"});
        mrqtest::execSql(
            "insert into estlct1v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_cancelada, lct_vlr_nota)"
            " values (7, 4, 5, '1', '1', 9.5)");
        const QMap<QString, QString> antes = notateste::Retrato();
        TClass_Venda v(1);
        {
            TransacaoHost transacao;
            EXPECT_THROW(caso.posta(v), Exception) << caso.nome;
        }
        EXPECT_FALSE(Em_Transacao());
        EXPECT_EQ(notateste::Retrato(), antes) << caso.nome;
    }
}

}  // namespace
