// Rules of a handed-in customer return without a window: its item and lot lines read by position,
// the lines it keeps for the posting, the traceability mark; and the register row of a returned
// controlled drug that the cancellation suppresses.
#include <gtest/gtest.h>

#include "documents/ListaItens.h"
#include "platform/host/Exception.h"
#include "testing/Moeda.h"
#include "transfer_screen/RetornoEntregue.h"
#include "transfer_screen/SupressaoPsico.h"

namespace {

namespace Ret = RetornoEntregue;

// Line 005's value: product 1-8, quantity 9-14, unit 15-26, gross 27-38, unused 39-50, net 51-62,
// original 63-74, lot 75-87, expiry 88-97, seller 98-101, reference 102-113, CFOP 114-117,
// sequence 118-121.
QString retornoItem(const QString& bruto, const QString& lote, const QString& vendedor,
                    const QString& referencia, const QString& quantidade = "000003") {
    // The 23 characters of the lot argument cover both the lot and expiry fields, 13 and 10 wide,
    // so "CZ2405" padded with 7 blanks puts "30/09/2027" at 88-97; the sale sequence is "2"
    // right-justified to 4.
    return QString("00001003") + quantidade + QString("4.97").rightJustified(12) + bruto.rightJustified(12) +
           QString("0").rightJustified(12) + QString("14.00").rightJustified(12) +
           QString("14.91").rightJustified(12) + lote.leftJustified(23) + vendedor.rightJustified(4) +
           referencia.rightJustified(12) + "5102" + QString("2").rightJustified(4);
}

// Each case differs only in lot, seller and reference; the shared fields check that each
// 12-character money field is read from its own place.
TEST(RetornoEntregueItem, CamposPorPosicao) {
    const struct {
        const char* nome;
        QString valor;
        QString lote;
        QDate validade;
        int vendedor;
        bool referencia;
    } casos[] = {
        {"lot, own seller, reference price", retornoItem("14.91", "CZ2405       30/09/2027", "7", "4.50"), "CZ2405",
         QDate(2027, 9, 30), 7, true},
        {"no lot marker, default seller", retornoItem("14.91", "<.SEM_INFO_LOTE.>", "", "4.50"), "", QDate(), 2,
         true},
        {"blank lot, negative reference", retornoItem("14.91", "", "0", "-1.00"), "", QDate(), 0, false},
        {"no reference at all", retornoItem("14.91", "L1           31/01/2028", "3", ""), "L1", QDate(2028, 1, 31), 3,
         false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The second argument, 2, is the seller an empty seller field yields, as the second case
        // shows; a "0" field stays 0.
        const Ret::TItemRetorno i = Ret::Ler_Item(c.valor, 2);
        EXPECT_EQ(i.Produto, "00001003");
        EXPECT_EQ(i.Quantidade, 3);
        EXPECT_EQ(i.Unitario, C("4.97"));
        // The expected 0.91 matches 14.91 less the 14.00 net that every case carries.
        EXPECT_EQ(i.Desconto(), C("0.91"));
        EXPECT_EQ(i.Original, C("14.91"));
        // The "<.SEM_INFO_LOTE.>" marker and a blank field both give an empty lot and an invalid
        // expiry.
        EXPECT_EQ(i.Lote, c.lote);
        EXPECT_EQ(i.Validade, c.validade);
        EXPECT_EQ(i.Vendedor, c.vendedor);
        // A reference of "-1.00" counts as absent, like an empty one.
        EXPECT_EQ(i.PrecoReferencia.has_value(), c.referencia);
        EXPECT_EQ(i.CFOPVenda, "5102");
        EXPECT_EQ(i.SequenciaVenda, 2);
    }
}

// Refused values: a zero or non-numeric gross; a quantity that is not digits, is negative or is
// zero; and a value holding only the product code.
TEST(RetornoEntregueItem, ValoresExigidosInvalidosRecusam) {
    for (const QString& valor :
         {retornoItem("0.00", "", "", ""), retornoItem("X", "", "", ""),
          retornoItem("14.91", "", "", "", "00000A"), QString("00001003"),
          retornoItem("14.91", "", "", "", "-00003"), retornoItem("14.91", "", "", "", "000000")}) {
        SCOPED_TRACE(valor.toStdString());
        EXPECT_THROW(Ret::Ler_Item(valor, 2), Exception);
    }
}

TEST(RetornoEntregueLinhas, LoteMarcaEGuardadas) {
    // The lot line is lot (20), expiry (10), quantity (5), register (20), manufacture date (10).
    const Ret::TLoteRetorno l =
        Ret::Ler_Lote(QString("CZ2405").leftJustified(20) + "30/09/2027" + "00002" +
                      QString("1.0123.4567-8").leftJustified(20) + "01/05/2024");
    EXPECT_EQ(l.Lote, "CZ2405");
    EXPECT_EQ(l.Validade, QDate(2027, 9, 30));
    EXPECT_EQ(l.Quantidade, 2);
    // The register keeps only its digits: "1.0123.4567-8" becomes "1012345678".
    EXPECT_EQ(l.Registro, "1012345678");
    EXPECT_EQ(l.Fabricacao, QDate(2024, 5, 1));
    // A quantity field of "  x  " is not a number, so the line is refused.
    EXPECT_THROW(Ret::Ler_Lote(QString("CZ2405").leftJustified(20) + "30/09/2027" + "  x  "), Exception);

    // The mark is set when any value, trimmed, reads "true" in any case; "1" does not count.
    EXPECT_TRUE(Ret::Marca_Rastreio({"false", " True "}));
    EXPECT_FALSE(Ret::Marca_Rastreio({"FALSE", "1"}));
    Ret::TRetornoEntregue r;
    // Codes 9, 11, 16 and 17 fill the sale's issue date, the COO, the traceability mark and its
    // text, which is trimmed.
    EXPECT_TRUE(Ret::Guardar_Linha(r, 9, "02/12/2026"));
    EXPECT_TRUE(Ret::Guardar_Linha(r, 11, "1234"));
    EXPECT_TRUE(Ret::Guardar_Linha(r, 16, "true"));
    EXPECT_TRUE(Ret::Guardar_Linha(r, 17, " LOTE TROCADO "));
    EXPECT_FALSE(Ret::Guardar_Linha(r, 8, "x")) << "unknown codes are skipped";
    EXPECT_EQ(r.EmissaoVenda, QDate(2026, 12, 2));
    EXPECT_EQ(r.COO, 1234);
    EXPECT_TRUE(r.Rastreio);
    EXPECT_EQ(r.TextoRastreio, "LOTE TROCADO");
    // 31/02/2026 does not exist, so code 9 throws instead of storing an invalid date.
    EXPECT_THROW(Ret::Guardar_Linha(r, 9, "31/02/2026"), Exception) << "the sale's date must be valid";
}

// The register row the sale wrote: its branch, date, buyer, number, exit sign, and the line's own
// seller only when it is a seller code.
TEST(SupressaoPsicoRegistro, VendedorDaLinhaOuDaVenda) {
    TReg_CapaVenda venda;
    venda.FG = 1;
    venda.Nota = 501;
    venda.Serie = "--";
    venda.Empresa = "9000";
    venda.Cliente = "2";
    venda.Vendedor = 2;
    venda.DataEmissao = QDateTime(QDate(2026, 12, 2), QTime(10, 0));
    TProdutos_Dig item;
    item.Produto.Codigo = "1003";
    // The line's seller is kept from 1 to 999; 0, 1000 and -1 fall back to the sale's seller, 2.
    for (auto [linha, esperado] : {std::pair{7, 7}, {999, 999}, {0, 2}, {1000, 2}, {-1, 2}}) {
        const TReg_ESTPSI r = SupressaoPsico::Registro_Venda(venda, item, linha);
        EXPECT_EQ(r.Vend, esperado) << linha;
        EXPECT_EQ(r.FG, 1);
        EXPECT_EQ(r.DtEmissao, QDate(2026, 12, 2));
        // The product code "1003" becomes the register's integer code.
        EXPECT_EQ(r.Codigo, 1003);
        EXPECT_EQ(r.Nota, 501);
        EXPECT_EQ(r.Empresa, "9000");
        EXPECT_EQ(r.Cliente, "2");
        // The row is recorded as an exit, the sign the sale wrote.
        EXPECT_EQ(r.Sinal, SinalPsi::Saida);
    }
}

}  // namespace
