// The blocks of an NFC-e filled from the sale's rows: the payment mapping with its cut at the note
// total, the contingency decision of the identification, the recipient's telephone, and the items
// whose values cannot make a note (quantity zero, ISS over a base of zero) or whose ISS rate has
// decimals.

#include <gtest/gtest.h>

#include "consumer_fiscal/BlocosNFCe.h"
#include "fiscal/UtilNFe.h"
#include "framework/UtilTributacao.h"
#include "platform/host/Exception.h"
#include "testing/Moeda.h"

namespace blocosnfce {

// A sale's payment row. The condition and value are always given; the other fields default to zero
// or empty, and change is always "0".
TLinhaNFCe pgto(int condicao, const char* valor, int operacao = 0, const char* cnpjTransacao = "",
                const char* autorizacao = "", int operadora = 0, const char* descricao = "",
                const char* cnpjBandeira = "", int tef = 0) {
    return {{"formapgto_formapgto", QString::number(condicao)},
            {"formapgto_valor", valor},
            {"formapgto_troco", "0"},
            {"formapgto_operacaobandeira", QString::number(operacao)},
            {"formapgto_cnpj_operadora_transacao", cnpjTransacao},
            {"formapgto_cnpj_operadora_bandeira", cnpjBandeira},
            {"formapgto_autorizacao", autorizacao},
            {"formapgto_operadorabandeira", QString::number(operadora)},
            {"formapgto_tefvenda", QString::number(tef)},
            {"formapgto_descricao", descricao}};
}

// One expected block: kind ordinal, value, card CNPJ, brand ordinal, authorisation, integration,
// indicator.
struct BlocoPgto {
    int forma;
    const char* valor;
    const char* cnpj;
    int bandeira;
    const char* autorizacao;
    int integracao;
    int indicador;
};

// Operator CNPJ used in card rows. It must appear in a block only when the card keeps its data.
const char* kRede = "01027058000191";

}  // namespace blocosnfce

using namespace blocosnfce;

TEST(NFCeBlocos, PaymentsMapTheirKindCardDataAndStopAtTheNoteTotal) {
    struct Caso {
        const char* nome;
        const char* total;
        QList<TLinhaNFCe> linhas;
        bool cartaoOutros, indicador2;
        std::vector<BlocoPgto> esperado;
    } casos[] = {
        {"60 cash and 50 debit card of a 100 note: the card is cut to 40",
         "100",
         {pgto(0, "60"), pgto(3, "50", 0, kRede, "AUT1", 1, "", "", 1)},
         false,
         false,
         {{0, "60", "", 0, "", 0, 1}, {3, "40", kRede, 1, "AUT1", 1, 1}}},
        {"a payment beyond the total ends the list",
         "100",
         {pgto(0, "100"), pgto(0, "10")},
         false,
         false,
         {{0, "100", "", 0, "", 0, 1}}},
        {"nothing left: the exceeding payment is not sent",
         "100",
         {pgto(0, "100"), pgto(2, "5"), pgto(0, "1")},
         false,
         false,
         {{0, "100", "", 0, "", 0, 1}}},
        {"no payment row: one cash payment of the total with indicator 2",
         "35.5",
         {},
         false,
         false,
         {{0, "35.5", "", 0, "", 0, 2}}},
        {"store credit and cheque",
         "30",
         {pgto(1, "10"), pgto(2, "20")},
         false,
         false,
         {{4, "10", "", 0, "", 0, 1}, {1, "20", "", 0, "", 0, 1}}},
        {"credit card operation, brand from the brand's operator, TEF integration",
         "10",
         {pgto(3, "10", 2, "", "AUT2", 2, "", kRede, 1)},
         false,
         false,
         {{2, "10", kRede, 2, "AUT2", 1, 1}}},
        {"card without authorisation: brand 99 and no CNPJ",
         "10",
         {pgto(3, "10", 3, kRede, "", 0)},
         false,
         false,
         {{3, "10", "", 4, "", 2, 1}}},
        {"card operator 3 or above: brand 99",
         "10",
         {pgto(3, "10", 1, kRede, "A", 3)},
         false,
         false,
         {{2, "10", kRede, 4, "A", 2, 1}}},
        {"e-commerce seller: kind 99 with the card fields cleared",
         "10",
         {pgto(3, "10", 0, kRede, "AUT", 1, "LOJA-77")},
         false,
         false,
         {{9, "10", "", 0, "", 0, 1}}},
        {"card as other and indicator 2 asked by the run",
         "10",
         {pgto(3, "10", 0, kRede, "AUT", 1)},
         true,
         true,
         {{9, "10", "", 0, "", 0, 2}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::vector<TReg_FormaPgto> r =
            Montar_PagamentosNFCe(c.linhas, C(c.total), 1, c.cartaoOutros, c.indicador2);
        ASSERT_EQ(r.size(), c.esperado.size());
        for (size_t i = 0; i < r.size(); ++i) {
            const BlocoPgto& e = c.esperado[i];
            EXPECT_EQ(r[i].FormaPagamento, e.forma) << i;
            EXPECT_EQ(r[i].ValorPagamento, C(e.valor)) << i;
            EXPECT_EQ(r[i].Cartao_CNPJ, e.cnpj) << i;
            EXPECT_EQ(r[i].Cartao_Bandeira, e.bandeira) << i;
            EXPECT_EQ(r[i].Cartao_Autorizacao, e.autorizacao) << i;
            EXPECT_EQ(r[i].Tipo_Integracao, e.integracao) << i;
            EXPECT_EQ(r[i].IndicadorPagamento, e.indicador) << i;
            // No block carries change, whatever the rows hold.
            EXPECT_EQ(r[i].ValorTroco, Currency()) << i;
        }
    }
}

TEST(NFCeBlocos, IdentificationDecidesContingency) {
    const TLinhaNFCe base = {{"id_codigo_uf", "35"},
                             {"id_nota", "123"},
                             {"id_serie", "1"},
                             {"id_data_emissao", "13/12/2026"},
                             {"id_hora_emissao", "10:30:00"},
                             {"id_ibge_cidade", "3550308"},
                             {"id_versao_paf", "1.0"},
                             {"lct_nfce_chave_seguranca", "12345678"}};
    // The same sale with an open contingency entry: its date, time and justification.
    TLinhaNFCe comEntrada = base;
    comEntrada.insert("id_data_cont", "13/12/2026");
    comEntrada.insert("id_hora_cont", "09:00:00");
    comEntrada.insert("id_just_cont", "Queda do link de dados da loja");
    const QDateTime venda(QDate(2026, 12, 13), QTime(10, 30));
    const QDateTime entrada(QDate(2026, 12, 13), QTime(9, 0));
    struct Caso {
        const char* nome;
        TLinhaNFCe linha;
        bool homologacao, forcar, ignorar;
        int tipo;
        QDateTime emissao, contingencia;
        QString justificativa;
    } casos[] = {
        {"open entry", comEntrada, false, false, false, 8, venda, entrada, "Queda do link de dados da loja"},
        {"open entry ignored", comEntrada, false, false, true, 0, venda, QDateTime(), ""},
        {"forced keeps the entry even when ignored", comEntrada, false, true, true, 8, venda, entrada,
         "Queda do link de dados da loja"},
        {"forced without entry", base, false, true, false, 8, venda, venda,
         "Problemas de comunicação com o serviço"},
        {"forced homologation without entry: an hour back", base, true, true, false, 8, venda.addSecs(-3600),
         venda.addSecs(-3600), "Problemas de comunicação com o serviço"},
        {"normal", base, true, false, false, 0, venda, QDateTime(), ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TContextoCabecalho ctx;
        ctx.homologacao = c.homologacao;
        ctx.forcarContingencia = c.forcar;
        ctx.ignorarContingencia = c.ignorar;
        TReg_IDNFCe id;
        Preencher_IDNFCe(c.linha, ctx, id);
        EXPECT_EQ(id.Modelo, 65);
        EXPECT_EQ(id.TipoEmissao, c.tipo);
        EXPECT_EQ(id.DataEmissao, c.emissao);
        EXPECT_EQ(id.DataSaidaEntrada, venda);
        EXPECT_EQ(id.Justif_Contingencia, c.justificativa);
        // The contingency time is checked only in cases that expect one.
        if (c.contingencia.isValid()) {
            EXPECT_EQ(id.DataHora_Contingencia, c.contingencia);
        }
        EXPECT_EQ(id.ChaveSeguranca, "12345678");
        // The system version is a fixed prefix followed by id_versao_paf.
        EXPECT_EQ(id.VersaoSistema, "QUORVEL 1.0");
    }
}

// A sale stored with its series goes out in it; one stored without ("--") in the series its number
// was reserved in, and never in a series it cannot name.
TEST(NFCeBlocos, SeriesIsTheSalesOrTheReservations) {
    const struct {
        const char* venda;
        const char* reservada;
        int serie;  // -1: refused
    } casos[] = {{"1", "", 1},       {"800", "", 800},  {"--", "800", 800}, {" -- ", " 800 ", 800},
                 {"--", "0", 0},     {"12", "800", 12}, {"--", "", -1},     {"--", "--", -1},
                 {"--", "1000", -1}, {"--", "-1", -1},  {"A1", "", -1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.venda) + " / " + c.reservada);
        if (c.serie < 0) {
            EXPECT_THROW(Get_SerieNFCe(c.venda, c.reservada), Exception);
            continue;
        }
        EXPECT_EQ(Get_SerieNFCe(c.venda, c.reservada), c.serie);
    }
    TLinhaNFCe l = {{"id_codigo_uf", "35"},
                    {"id_nota", "77"},
                    {"id_serie", "--"},
                    {"id_data_emissao", "13/12/2026"},
                    {"id_hora_emissao", "10:30:00"},
                    {"id_ibge_cidade", "3550308"}};
    TContextoCabecalho ctx;
    // serieNumeracao carries the series the note number was reserved in.
    ctx.serieNumeracao = "800";
    TReg_IDNFCe id;
    Preencher_IDNFCe(l, ctx, id);
    EXPECT_EQ(id.Serie, 800);
    EXPECT_EQ(id.NF, 77);
    // Without a reserved series, the "--" sale cannot be issued and the failure says it was stored
    // without a series.
    ctx.serieNumeracao.clear();
    try {
        Preencher_IDNFCe(l, ctx, id);
        ADD_FAILURE() << "a sale without series and no reserved series was issued";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains("gravada sem série")) << e.Message().toStdString();
    }
}

TEST(NFCeBlocos, RecipientKeepsEveryDigitOfItsTelephone) {
    struct Caso {
        const char* telefone;
        const char* enviado;
    } casos[] = {
        {"(11) 98765-4321", "11987654321"}, {"11 3333-4444", "1133334444"}, {"98765-4321", "987654321"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.telefone);
        const TLinhaNFCe l = {{"destinatario_cnpj", "529.982.247-25"}, {"destinatario_telefone", c.telefone},
                              {"destinatario_endereco", "R"},          {"destinatario_uf", "SP"},
                              {"destinatario_matricula", "M1"},        {"id_tele_entrega", "0"}};
        TContextoCabecalho ctx;
        ctx.matriculaConsumidor = "CONSUMIDOR";
        TReg_Destinatario d;
        Preencher_DestinatarioNFCe(
            l, ctx, [](const QString&, const QString&) { return true; }, d);
        EXPECT_EQ(d.EnderecoFone, c.enviado);
        EXPECT_EQ(d.CNPJCPF, "52998224725");
        EXPECT_EQ(d.EnderecoLogradouro, "R.");
        // The street "R" goes out as "R.", and the missing number as "S/N". The CPF also loses its
        // punctuation.
        EXPECT_EQ(d.EnderecoNumero, "S/N");
    }
}

namespace blocosnfce {

// Sequence 2 and product 501 are what the refusal messages name. Tax type 4 makes the item a
// service, and the NCM is all zeros.
TLinhaNFCe item(const char* quantidade, bool servico = false) {
    return {{"item_sequencia", "2"},
            {"item_produto", "501"},
            {"item_cfop", "5933"},
            {"item_quantidade", quantidade},
            {"item_valortotal", "200"},
            {"item_desconto", "0"},
            {"item_cst", "41"},
            {"item_origem_mercadoria", "0"},
            {"item_tipo_tributacao", servico ? "4" : "0"},
            {"item_ncm", "00000000"}};
}

}  // namespace blocosnfce

TEST(NFCeBlocos, ItemsThatWouldDivideByZeroAreRefusedWithTheirReason) {
    struct Caso {
        const char* nome;
        TLinhaNFCe linha;
        const char* mensagem;
    };
    TLinhaNFCe issSemBase = item("1", true);
    issSemBase.insert("item_base_iss", "0");
    issSemBase.insert("item_valor_iss", "5");
    TLinhaNFCe servicoSemBase = item("1", true);
    servicoSemBase.insert("item_base_iss", "0");
    servicoSemBase.insert("item_aliq_iss", "2.5");
    // Base zero is refused when the ISS value is 5, and also when only a rate of 2.5 is stored
    // (ISS 0.00). The messages show the ISS with two decimals.
    const Caso casos[] = {
        {"quantidade zero", item("0"),
         "Item 2 (produto 501) da NFC-e: quantidade 0; informe uma quantidade maior que zero"},
        {"ISS sobre base zero", issSemBase,
         "Item 2 (produto 501) da NFC-e: base do ISS zerada (ISS de 5.00); informe a base de cálculo do "
         "ISS do serviço"},
        {"serviço sem base, com alíquota", servicoSemBase,
         "Item 2 (produto 501) da NFC-e: base do ISS zerada (ISS de 0.00); informe a base de cálculo do "
         "ISS do serviço"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TContextoItem ctx;
        TReg_Item r;
        try {
            Preencher_ItemNFCe(c.linha, ctx, r);
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.mensagem);
        }
    }
}

TEST(NFCeBlocos, ServiceItemRateKeepsItsDecimals) {
    struct Caso {
        const char* base;
        const char* valor;
        const char* aliquota;  // stored; "" computes it
        const char* esperada;
    } casos[] = {{"200", "5", "", "2.5"},
                 {"100", "5", "", "5"},
                 {"", "3", "", "1.5"},
                 {"200", "5", "2", "2"},
                 {"150", "0", "", "0"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.base) + " " + c.valor + " " + c.aliquota);
        TLinhaNFCe l = item("1", true);
        l.insert("item_base_iss", c.base);
        l.insert("item_valor_iss", c.valor);
        l.insert("item_aliq_iss", c.aliquota);
        TContextoItem ctx;
        ctx.ibgeEmitente = 3550308;
        TReg_Item r;
        Preencher_ItemNFCe(l, ctx, r);
        EXPECT_TRUE(r.ItemServico);
        // A service item sends its NCM as "00" instead of the row's eight zeros.
        EXPECT_EQ(r.NCM, "00");
        EXPECT_EQ(r.ValorAliquotaISSQN, C(c.esperada));
        // The municipality comes from the context's issuer IBGE code, not from the row.
        EXPECT_EQ(r.CodigoMunicipioFG, 3550308);
    }
}

TEST(NFCeBlocos, TaxCodesTakeTheEngineNumbering) {
    EXPECT_EQ(Get_CSTIcmsEngine(Get_IndiceCST_ByStr("50")), 7);
    EXPECT_EQ(Get_CSTIcmsEngine(Get_IndiceCST_ByStr("90")), 13);
    // The same code "102" maps to 13 through the CST table and to 2 through the CSOSN table.
    EXPECT_EQ(Get_CSTIcmsEngine(Get_IndiceCST_ByStr("102")), 13);
    EXPECT_EQ(Get_CSOSNEngine(Get_IndiceCST_ByStr("102")), 2);
    EXPECT_EQ(Get_CSOSNEngine(Get_IndiceCST_ByStr("900")), 10);
    EXPECT_EQ(Get_CSOSNEngine(Get_IndiceCST_ByStr("00")), 1);
    // PIS codes in the shared PIS/COFINS table and the engine number each one must give.
    const std::pair<int, int> pis[] = {{1, 0}, {5, 4}, {49, 9}, {67, 24}, {98, 31}, {99, 32}};
    for (const auto& [cst, engine] : pis)
        EXPECT_EQ(Get_CSTPisEngine(Get_CSTPisCofins_ByCodigo(cst, 255)), engine) << cst;
    EXPECT_EQ(Get_OrigemEngine(8), 0);
}

TEST(NFCeBlocos, TransportSendsTheStoredFreightKindAsTheLayoutsCode) {
    struct Caso {
        const char* tipo;  // stored freight kind; "" without carrier
        int modalidade;    // enumeration in the record
    } casos[] = {{"0", 2}, {"1", 0}, {"2", 1}, {"3", 3}, {"4", 4}, {"7", 4}, {"", 4}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        const TLinhaNFCe l = {{"transporte_tipofrete", c.tipo},
                              {"transporte_forn_cnpj", "11.222.333/0001-81"},
                              {"transporte_forn_endereco", "RUA A"},
                              {"transporte_forn_endereco_numero", "10"}};
        TReg_Transporte t;
        Preencher_TransporteNFCe(l, t);
        EXPECT_EQ(t.ModalidadeFrete, c.modalidade);
        // The carrier's CNPJ and "street, number" address are sent only when a freight kind is
        // stored.
        EXPECT_EQ(t.CNPJCPF, *c.tipo ? "11222333000181" : "");
        EXPECT_EQ(t.Endereco, *c.tipo ? "RUA A, 10" : "");
    }
    // Kind 0 and a note without carrier as they travel.
    EXPECT_EQ(Get_ModalidadeFreteNFe(2), 2);
    // Enumeration 4, the note without a carrier, travels as 9.
    EXPECT_EQ(Get_ModalidadeFreteNFe(4), 9);
}

TEST(NFCeBlocos, RecipientOfHomeDeliveryAbroadOrUnidentified) {
    const TLinhaNFCe cliente = {{"destinatario_cnpj", "52998224725"},
                                {"destinatario_nome", "MARIA"},
                                {"destinatario_endereco", "AV PAULISTA"},
                                {"destinatario_endereco_numero", "1500"},
                                {"destinatario_uf", "SP"},
                                {"destinatario_ibge_cidade", "3550308"},
                                {"destinatario_cidade", "SAO PAULO"},
                                {"destinatario_cep", "01310-100"},
                                {"destinatario_matricula", "M1"},
                                {"id_tele_entrega", "0"}};
    const auto preencher = [](TLinhaNFCe l, const QString& matricula) {
        TContextoCabecalho ctx;
        ctx.matriculaConsumidor = matricula;
        TReg_Destinatario d;
        Preencher_DestinatarioNFCe(
            l, ctx, [](const QString&, const QString&) { return false; }, d);
        return d;
    };
    TLinhaNFCe entrega = cliente;
    entrega.insert("id_tele_entrega", "1");
    // Delivery data replaces the customer's address. The street ends at the first comma, and the
    // number keeps its leading space.
    entrega.insert("destinatario_entrega_endereco", "RUA B, 25, FUNDOS");
    entrega.insert("destinatario_entrega_telefone", "11 5555-6666");
    entrega.insert("destinatario_entrega_cidade", "OSASCO");
    TReg_Destinatario d = preencher(entrega, "OUTRA");
    EXPECT_EQ(d.EnderecoLogradouro, "RUA B");
    EXPECT_EQ(d.EnderecoNumero, " 25");
    // The delivery telephone is sent as written, spaces included.
    EXPECT_EQ(d.EnderecoFone, "11 5555-6666");
    EXPECT_EQ(d.Cidade, "OSASCO");
    // The CEP comes from the customer, as a number, so its leading zero is lost: 01310-100 becomes
    // 1310100.
    EXPECT_EQ(d.EnderecoCEP, 1310100);  // the customer's

    entrega.insert("destinatario_entrega_endereco", "RUA C");
    // A delivery address without a comma has no number of its own, so the customer's 1500 is kept.
    EXPECT_EQ(preencher(entrega, "OUTRA").EnderecoNumero, "1500");

    TLinhaNFCe exterior = cliente;
    // State "ex" marks a customer abroad: no document, city EXTERIOR and municipality 9999999.
    exterior.insert("destinatario_uf", "ex");
    d = preencher(exterior, "OUTRA");
    EXPECT_EQ(d.CNPJCPF, "");
    EXPECT_EQ(d.Cidade, "EXTERIOR");
    EXPECT_EQ(d.CodigoMunicipioIBGE, 9999999);

    // The unidentified consumer without delivery: document and name only.
    d = preencher(cliente, "M1");
    // The matricula equals the customer's own M1 and there is no delivery, so only the document
    // and name are filled.
    EXPECT_EQ(d.CNPJCPF, "52998224725");
    EXPECT_EQ(d.EnderecoLogradouro, "");
    EXPECT_EQ(d.CodigoMunicipioIBGE, 0);
}
