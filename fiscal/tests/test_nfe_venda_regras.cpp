// The rules of the sale-side NF-e that need no database: each payment row's kind, brand, CNPJ and
// authorisation; the cap at the note value; the one payment of a note without rows; agreement
// instalments as duplicates and bill; the referenced document of each kind of link; the lot expiry
// limit.

#include <gtest/gtest.h>

#include "fiscal/UtilNFe.h"
#include "fiscal/uClass_NFe_Venda.h"
#include "masterdata/RegistrosNota.h"
#include "platform/host/Exception.h"
#include "products/uClass_Lote.h"

namespace teste_nfe_venda_regras {

using namespace NFeVenda;

// Every literal passed here must be text that Currency::parse accepts, because the result is
// dereferenced without a check.
Currency R(const char* v) {
    return *Currency::parse(QString::fromLatin1(v));
}

// A card row of the demo brand: CNPJs of the brand, the TEF network and the wallet, an
// authorisation, brand operation 1 (credit) and operator 1 (second brand).
TLinhaPagamentoVenda cartao() {
    // Base row for the table below: each case starts from a fresh copy and changes only the fields
    // it names, so the expectations differ from this row only through those changes.
    TLinhaPagamentoVenda l;
    l.FormaPgto = 3;
    l.Valor = R("50");
    l.CNPJOperadoraBandeira = "01027058000191";
    l.CNPJOperadoraTransacao = "04962772000165";
    l.OperacaoBandeira = 1;
    l.OperadoraBandeira = 1;
    l.TefVenda = 1;
    l.Autorizacao = "A1B2C3";
    return l;
}

// Table-driven: each case gives a change to the base card row, the POS-delivery flag and the
// expected NF-e payment kind, brand, card CNPJ, authorisation, integration type and description.
TEST(NFeVendaPagamentos, EachRowGivesItsKindBrandCNPJAndAuthorisation) {
    struct Caso {
        const char* nome;
        std::function<void(TLinhaPagamentoVenda&)> muda;
        bool posDelivery;
        int tPag;
        int tBand;  // 0: no card group
        QString cnpj;
        QString autorizacao;
        int tpIntegra;
        QString descricao;
    };
    // Leaves the base card row as it is, for the cases that test the plain card or the
    // POS-delivery flag.
    const auto nada = [](TLinhaPagamentoVenda&) {};
    const QList<Caso> casos = {
        {"cash", [](TLinhaPagamentoVenda& l) { l.FormaPgto = 0; }, false, 1, 0, "", "", 0, ""},
        {"instalment plan", [](TLinhaPagamentoVenda& l) { l.FormaPgto = 1; }, false, 5, 0, "", "", 0, ""},
        {"cheque", [](TLinhaPagamentoVenda& l) { l.FormaPgto = 2; }, false, 2, 0, "", "", 0, ""},
        {"unknown condition is cash", [](TLinhaPagamentoVenda& l) { l.FormaPgto = 7; }, false, 1, 0, "", "",
         0, ""},
        {"card, brand operation 1: credit with the TEF network's CNPJ", nada, false, 3, 2, "04962772000165",
         "A1B2C3", 1, ""},
        {"card, brand operation 0: debit", [](TLinhaPagamentoVenda& l) { l.OperacaoBandeira = 0; }, false, 4,
         2, "04962772000165", "A1B2C3", 1, ""},
        {"card, brand operation 3: debit", [](TLinhaPagamentoVenda& l) { l.OperacaoBandeira = 3; }, false, 4,
         2, "04962772000165", "A1B2C3", 1, ""},
        {"card without TEF: integration 2, brand's CNPJ when no network",
         [](TLinhaPagamentoVenda& l) {
             // Without TEF the integration type becomes 2, and a transaction CNPJ of only a blank
             // counts as absent, so the brand's CNPJ is sent instead.
             l.TefVenda = 0;
             l.CNPJOperadoraTransacao = " ";
         },
         false, 3, 2, "01027058000191", "A1B2C3", 2, ""},
        {"operator 3 or more is brand other", [](TLinhaPagamentoVenda& l) { l.OperadoraBandeira = 3; }, false,
         3, 99, "04962772000165", "A1B2C3", 1, ""},
        {"no authorisation: brand other, no CNPJ", [](TLinhaPagamentoVenda& l) { l.Autorizacao = ""; }, false,
         3, 99, "", "", 1, ""},
        {"no CNPJ at all: brand other, no authorisation",
         [](TLinhaPagamentoVenda& l) { l.CNPJOperadoraBandeira = l.CNPJOperadoraTransacao = ""; }, false, 3,
         99, "", "", 1, ""},
        {"technology CREDITO with its wallet CNPJ, brand other",
         [](TLinhaPagamentoVenda& l) {
             l.Tecnologia = 2;
             // Lower case with surrounding blanks still gives credit, so the operation text must
             // match after trimming and without regard to case.
             l.TecnologiaOperacao = " credito ";
             l.TecnologiaCNPJ = "18236120000158";
             l.OperacaoBandeira = 0;
         },
         false, 3, 99, "18236120000158", "A1B2C3", 1, ""},
        {"technology DÉBITO",
         [](TLinhaPagamentoVenda& l) {
             l.Tecnologia = 2;
             l.TecnologiaOperacao = "DÉBITO";
         },
         false, 4, 99, "04962772000165", "A1B2C3", 1, ""},
        {"technology PIX",
         [](TLinhaPagamentoVenda& l) {
             l.Tecnologia = 2;
             l.TecnologiaOperacao = "PIX";
         },
         false, 17, 0, "", "", 0, ""},
        {"technology SALDO",
         [](TLinhaPagamentoVenda& l) {
             l.Tecnologia = 2;
             l.TecnologiaOperacao = "SALDO";
         },
         false, 19, 0, "", "", 0, ""},
        {"technology wallet without operation: other", [](TLinhaPagamentoVenda& l) { l.Tecnologia = 2; },
         false, 99, 0, "", "", 0, ""},
        {"POS delivery wins over the card's data", nada, true, 99, 0, "", "", 0, "POS DELIVERY"},
        {"marketplace seller names the payment", [](TLinhaPagamentoVenda& l) { l.Descricao = "LOJA X"; },
         false, 99, 0, "", "", 0, "LOJA X"},
    };
    // SCOPED_TRACE puts the case name on any failing expectation, so a failure points to its row
    // in the table.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TLinhaPagamentoVenda l = cartao();
        c.muda(l);
        // The marketplace flag is false and no default text is given, so a description can come
        // only from POS delivery or from the row's own Descricao.
        const TReg_FormaPgto p = Montar_FormaPgto(l, c.posDelivery, false, QString(), 1);
        EXPECT_EQ(Get_FormaPagamentoNFe(p.FormaPagamento), c.tPag);
        EXPECT_EQ(Get_TipoIntegracaoNFe(p.Tipo_Integracao), c.tpIntegra);
        // The brand is read only when an integration type is set; rows without a card group (cash,
        // PIX, balance, other) expect integration 0 and carry no brand.
        if (c.tpIntegra) {
            EXPECT_EQ(Get_BandeiraCartaoNFe(p.Cartao_Bandeira), c.tBand);
        }
        EXPECT_EQ(p.Cartao_CNPJ, c.cnpj);
        EXPECT_EQ(p.Cartao_Autorizacao, c.autorizacao);
        EXPECT_EQ(p.DescricaoPagamento, c.descricao);
        // Value and indicator are the same for every case, so neither the payment kind nor the
        // card data changes them.
        EXPECT_EQ(p.ValorPagamento, R("50"));
        EXPECT_EQ(p.IndicadorPagamento, 1);
    }
}

// A default text names a row without description (and makes it "other"); a marketplace note keeps
// the rows undescribed, its payment is named once for the whole note.
TEST(NFeVendaPagamentos, DescriptionOfARow) {
    // A default-constructed row is cash: the marketplace call below keeps kind 1 for it.
    TLinhaPagamentoVenda dinheiro;
    dinheiro.Valor = R("10");
    // The default text "CONVENIO" names the undescribed row and turns its kind from cash into 99.
    TReg_FormaPgto p = Montar_FormaPgto(dinheiro, false, false, "CONVENIO", 0);
    EXPECT_EQ(Get_FormaPagamentoNFe(p.FormaPagamento), 99);
    EXPECT_EQ(p.DescricaoPagamento, "CONVENIO");
    dinheiro.Descricao = "LOJA X";
    // With the marketplace flag the row stays cash and gets no description, neither the default
    // text nor its own "LOJA X".
    p = Montar_FormaPgto(dinheiro, false, true, "CONVENIO", 0);
    EXPECT_EQ(Get_FormaPagamentoNFe(p.FormaPagamento), 1);
    EXPECT_EQ(p.DescricaoPagamento, "");
}

// Limitar_Pagamentos keeps rows in order while their running sum fits; the row that crosses the
// note value is cut to the rest and later rows are dropped. Example: 60, 60, 10 against 100 gives
// 60, then 100 - 60 = 40, then nothing.
TEST(NFeVendaPagamentos, RowsNeverGoBeyondTheNoteValue) {
    struct Caso {
        const char* nome;
        QStringList linhas;
        const char* nota;
        QStringList enviados;
    };
    const QList<Caso> casos = {
        {"exactly the note", {"30", "70"}, "100", {"30", "70"}},
        {"below the note", {"30", "20"}, "100", {"30", "20"}},
        {"the crossing row takes what is left, later rows dropped", {"60", "60", "10"}, "100", {"60", "40"}},
        {"a row after the note is covered is dropped", {"100", "5"}, "100", {"100"}},
        {"first row alone beyond the note", {"150"}, "100", {"100"}},
        {"zero note sends nothing", {"10"}, "0", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        std::vector<TReg_FormaPgto> linhas;
        for (const QString& v : c.linhas) {
            TReg_FormaPgto p;
            p.ValorPagamento = *Currency::parse(v);
            linhas.push_back(p);
        }
        QStringList enviados;
        for (const TReg_FormaPgto& p : Limitar_Pagamentos(linhas, R(c.nota)))
            enviados << p.ValorPagamento.toString(0);
        EXPECT_EQ(enviados, c.enviados);
    }
}

// Pagamento_SemLinhas builds the single payment of a note that has no payment rows; the two flags
// choose the kind, value and indicator.
TEST(NFeVendaPagamentos, NoteWithoutRowsPaysOnceByKind) {
    struct Caso {
        const char* nome;
        bool convenio, semPagamento;
        int tPag;
        const char* valor;
        int indicador;
    };
    const Caso casos[] = {
        {"plain note: cash of the whole value", false, false, 1, "80", 0},
        {"agreement: instalment plan, on credit", true, false, 5, "80", 1},
        {"sub-kind 5 of CFOP 5929: without payment, value 0", false, true, 90, "0", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The note value is always 80; only the without-payment case must send 0 instead of it.
        const TReg_FormaPgto p = Pagamento_SemLinhas(c.convenio, c.semPagamento, R("80"), 0);
        EXPECT_EQ(Get_FormaPagamentoNFe(p.FormaPagamento), c.tPag);
        EXPECT_EQ(p.ValorPagamento, R(c.valor));
        EXPECT_EQ(p.IndicadorPagamento, c.indicador);
    }
}

// Instalments become duplicates 001, 002 ... and a bill of their sum; one already due yesterday
// leaves the note without billing; an instalment that cannot be read is an error, not a bill.
TEST(NFeVendaCobranca, AgreementInstalments) {
    // A fixed "today" makes the due-date check deterministic: an instalment due on this day is
    // accepted, one due the day before is not.
    const QDate hoje(2026, 3, 10);
    TReg_Cobranca cob;
    std::vector<TReg_Duplicata> dups;
    // Each instalment is "date@value". Duplicates are numbered in list order with three digits,
    // and the bill sums them: 40.50 + 59.50 = 100, with no discount, so original and net value are
    // equal.
    ASSERT_TRUE(Montar_CobrancaConvenio({"10/03/2026@40.50", "10/04/2026@59.50"}, hoje, 321, "1", cob, dups));
    ASSERT_EQ(dups.size(), 2u);
    EXPECT_EQ(dups[0].NumeroDuplicata, "001");
    EXPECT_EQ(dups[1].NumeroDuplicata, "002");
    EXPECT_EQ(dups[1].DataVencimento, QDate(2026, 4, 10));
    EXPECT_EQ(dups[0].ValorDuplicata, R("40.5"));
    EXPECT_TRUE(cob.Informar);
    // The bill number joins the note number and the series with a hyphen: 321 and "1" give
    // "321-1".
    EXPECT_EQ(cob.NumeroFatura, "321-1");
    EXPECT_EQ(cob.ValorOriginal, R("100"));
    EXPECT_EQ(cob.ValorLiquido, R("100"));
    EXPECT_EQ(cob.ValorDesconto, Currency());

    // The second instalment is due the day before today, so the whole bill is refused. The
    // duplicates list comes back empty even though the first instalment was valid.
    EXPECT_FALSE(
        Montar_CobrancaConvenio({"10/04/2026@40.50", "09/03/2026@59.50"}, hoje, 321, "1", cob, dups));
    EXPECT_TRUE(dups.empty());
    // An empty list also returns false and leaves Informar false, so the note goes out without
    // billing.
    EXPECT_FALSE(Montar_CobrancaConvenio({}, hoje, 321, "1", cob, dups));
    EXPECT_FALSE(cob.Informar);
    // An instalment without its "@value" part throws instead of returning false.
    EXPECT_THROW(Montar_CobrancaConvenio({"10/04/2026"}, hoje, 321, "1", cob, dups), Exception);
}

TEST(NFeVendaReferencias, EachLinkByTheFirstRuleThatApplies) {
    // Type numbers come from TTiposNotaVenda, so the cases follow its numbering rather than fixed
    // integers.
    const int tipoECF = TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::CupomFiscal);
    const int tipoSAT = TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::SAT);
    const int tipoMod2 = TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::VendaConsumidorMod02);
    const int tipoM1 = TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::VendaFormularioM1);
    // Records every equipment lookup. The final check shows which cases consulted the register and
    // in what order.
    QStringList pedidos;
    TContextoReferencia ctx;
    ctx.UFFilial = 35;
    ctx.CNPJFilial = "11.222.333/0001-81";
    // Callback contract: returns an error text, or an empty text after filling the number.
    // "<.EOF.>" means no register was found and yields the dedicated message below. Any other text
    // is wrapped into the S@T or printer read error.
    ctx.NumeroEquipamento = [&](bool sat, const TReg_VinculoLcto& v, QString& numero) -> QString {
        pedidos << QStringLiteral("%1:%2").arg(sat ? "SAT" : "ECF", v.SerieECF);
        if (v.SerieECF == "SEMREG") return "<.EOF.>";
        if (v.SerieECF == "QUEBRADA") return "tabela travada";
        numero = sat ? "900004" : "7";
        return "";
    };
    struct Caso {
        const char* nome;
        std::function<void(TReg_VinculoLcto&)> muda;
        QString erro;
        QString esperado;  // key | ECF number/COO | model/series/number/state/CNPJ
    };
    const QList<Caso> casos = {
        {"access key first, even with a COO",
         [&](TReg_VinculoLcto& v) {
             // The access key is used even though a COO, coupon type and serial are also set, and
             // no lookup is made: "ECF:BE0101" is recorded only once, by the next case.
             v.VincChaveNFe = "35260311222333000181550010000001231000000010";
             v.COO = 55;
             v.VincTipo = tipoECF;
             v.SerieECF = "BE0101";
         },
         "", "35260311222333000181550010000001231000000010"},
        {"fiscal-printer coupon",
         [&](TReg_VinculoLcto& v) {
             v.COO = 55;
             v.VincTipo = tipoECF;
             v.SerieECF = "BE0101";
         },
         "", "ECF 7/55"},
        {"S@T coupon",
         [&](TReg_VinculoLcto& v) {
             v.COO = 812;
             v.VincTipo = tipoSAT;
             v.SerieECF = "SAT0001";
         },
         "", "ECF 900004/812"},
        {"printer without register stops",
         [&](TReg_VinculoLcto& v) {
             v.COO = 55;
             v.VincTipo = tipoECF;
             v.SerieECF = "SEMREG";
         },
         "Não foi encontrado registro de configuração da impressora fiscal série SEMREG", ""},
        {"S@T register read failing stops",
         [&](TReg_VinculoLcto& v) {
             v.COO = 55;
             v.VincTipo = tipoSAT;
             v.SerieECF = "QUEBRADA";
         },
         "Erro ao buscar registro de configuração do equipamento S@T série QUEBRADA: tabela travada", ""},
        {"coupon without serial is a paper note",
         [&](TReg_VinculoLcto& v) {
             // Without an equipment serial the coupon is referenced as a model-1 paper note, with
             // no lookup recorded.
             v.COO = 55;
             v.VincTipo = tipoECF;
         },
         "", "1/3/88/35/11222333000181"},
        {"model-2 sale note", [&](TReg_VinculoLcto& v) { v.VincTipo = tipoMod2; }, "",
         "2/3/88/35/11222333000181"},
        {"model-2 type of another side is model 1",
         [&](TReg_VinculoLcto& v) {
             v.VincTipo = tipoMod2;
             // Base operation 1 makes a model-2 type fall back to model 1.
             v.VincBaseOperacao = 1;
         },
         "", "1/3/88/35/11222333000181"},
        {"model-1 note with a series that is not a number",
         [&](TReg_VinculoLcto& v) {
             v.VincTipo = tipoM1;
             // A series that is not a number is sent as 0.
             v.VincSerie = "U";
         },
         "", "1/0/88/35/11222333000181"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Shared base link: note 88, series "3" and this emission date. The paper-form
        // expectations take UF 35 and the CNPJ digits from ctx; its punctuation is dropped in the
        // reference.
        TReg_VinculoLcto v;
        v.VincNota = 88;
        v.VincSerie = "3";
        v.VincDataEmissao = QDateTime(QDate(2026, 2, 14), QTime(10, 0));
        c.muda(v);
        TReg_DoctoFiscalRef ref;
        EXPECT_EQ(Montar_Referencia(v, ctx, ref), c.erro);
        // A stopping case yields only its message; the reference is not inspected.
        if (!c.erro.isEmpty()) continue;
        QString visto;
        // Shows the reference in the same priority as the rules: key, then equipment number with
        // COO, then the paper-note fields.
        if (!ref.ChaveNFe.isEmpty())
            visto = ref.ChaveNFe;
        else if (!ref.NumeroECF.isEmpty())
            visto = QStringLiteral("ECF %1/%2").arg(ref.NumeroECF, ref.COO);
        else
            visto = QStringLiteral("%1/%2/%3/%4/%5")
                        .arg(ref.Modelo)
                        .arg(ref.Serie)
                        .arg(ref.NF)
                        .arg(ref.UF)
                        .arg(ref.CNPJCPF);
        EXPECT_EQ(visto, c.esperado);
        // Only paper-note references, with four slashes, are checked for their date, which keeps
        // the day of the emission timestamp and drops its time.
        if (visto.count('/') == 4) {
            EXPECT_EQ(ref.DataEmissao, QDate(2026, 2, 14));
        }
    }
    // Lookups happen only for the two coupon cases and the two failing ones, in table order.
    EXPECT_EQ(pedidos, (QStringList{"ECF:BE0101", "SAT:SAT0001", "ECF:SEMREG", "SAT:QUEBRADA"}));
}

// Lotes_Validos accepts expiries up to 31/12/2099 and refuses any later date, checking every lot
// in the string.
TEST(NFeVendaLotes, ExpiryAfter2099IsRefused) {
    const auto lotes = [](const QDate& validade) {
        QString l;
        // Add_LoteToString appends to l, so the result holds a valid first lot and a second lot
        // whose expiry is the one under test.
        TClass_Lote::Add_LoteToString(l, "L1", QDate(2024, 1, 1), QDate(2027, 1, 1), 1, "1012345670011",
                                      true);
        TClass_Lote::Add_LoteToString(l, "L2", QDate(2024, 1, 1), validade, 1, "1012345670011", false);
        return l;
    };
    EXPECT_TRUE(Lotes_Validos(lotes(QDate(2099, 12, 31))));
    EXPECT_FALSE(Lotes_Validos(lotes(QDate(2100, 1, 1))));
    // An empty lot string passes, so a product without lots is not refused.
    EXPECT_TRUE(Lotes_Validos(QString()));
}

}  // namespace teste_nfe_venda_regras
