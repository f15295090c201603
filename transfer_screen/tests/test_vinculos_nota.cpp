// The links of a posted note by operation: an outgoing note to its typed document, an agreement
// note to each closed sale of its table, a return without a sale to one or several typed
// documents, and the return to the sale it takes back, with the access key of an electronic sale.

#include <gtest/gtest.h>

#include "documents/uClass_Venda.h"
#include "framework/Class_BinTree.h"
#include "masterdata/RegistrosNota.h"
#include "testing/Printers.h"
#include "transfer_screen/VinculosNota.h"

namespace {

// Builds the posted note on the owner side of every link: branch 1, note 321, type 7, series "1",
// under the given operation.
TEntradaVinculos notaVinculos(int operacao) {
    TEntradaVinculos e;
    e.Operacao = operacao;
    e.FG = 1;
    e.Nota = 321;
    e.Tipo = 7;
    e.Serie = "1";
    return e;
}

// Builds a typed origin document with link type 3, branch 1, supplier 44, series "2" and base
// operation 1; only the note number varies between calls.
TReg_VinculoLcto documentoDigitado(int nota) {
    TReg_VinculoLcto o;
    o.TipoVinculo = 3;
    o.VincFG = 1;
    o.VincNota = nota;
    o.VincFornecedor = 44;
    o.VincSerie = "2";
    o.VincBaseOperacao = 1;
    o.VincDataEmissao = QDateTime(QDate(2026, 11, 30), QTime(0, 0));
    return o;
}

// "owner base:type:sequence:next -> linked branch/number/base" of each link.
QStringList textoVinculos(const std::vector<TVinculoGravar>& v) {
    QStringList t;
    for (const TVinculoGravar& g : v) {
        const TReg_VinculoLcto& r = g.Vinculo;
        // For example, "1/321 2:3:0:kept -> 1/88/1" reads as branch 1, note 321, base operation 2,
        // link type 3 and sequence 0, with the writer keeping that sequence, linked to branch 1,
        // note 88, base operation 1.
        t << QStringLiteral("%1/%2 %3:%4:%5:%6 -> %7/%8/%9")
                 .arg(r.FG)
                 .arg(r.Nota)
                 .arg(r.BaseOperacao)
                 .arg(r.TipoVinculo)
                 .arg(r.SeqVinculo)
                 .arg(g.ProximaSequencia ? "next" : "kept")
                 .arg(r.VincFG)
                 .arg(r.VincNota)
                 .arg(r.VincBaseOperacao);
    }
    return t;
}

TEST(VinculosNota, PorOperacao) {
    std::vector<TVinculoGravar> v;
    // Operation 1: the typed document, kept as typed (base operation 1), sequence 0.
    TEntradaVinculos e = notaVinculos(1);
    // Montar returns an empty status on success and refills v. With no typed document there is
    // nothing to link.
    EXPECT_EQ(VinculosNota::Montar(e, v), "");
    EXPECT_TRUE(v.empty()) << "nothing typed";
    e.Digitados.Origem = documentoDigitado(88);
    EXPECT_EQ(VinculosNota::Montar(e, v), "");
    // The owner side takes base operation 2 and the document keeps its typed link type 3 and base
    // operation 1, with sequence 0 kept as given.
    EXPECT_EQ(textoVinculos(v), QStringList{"1/321 2:3:0:kept -> 1/88/1"});
    EXPECT_EQ(v[0].Vinculo.VincFornecedor, 44);
    // A return without a sale: one document, or each of several numbered by the writer.
    e.Operacao = 6;
    EXPECT_EQ(VinculosNota::Montar(e, v), "");
    // The same typed document under operation 6 becomes link type 1 with sequence 1, and the
    // linked base operation drops to 0. v holds a single entry, so Montar replaced the earlier
    // result instead of adding to it.
    EXPECT_EQ(textoVinculos(v), QStringList{"1/321 0:1:1:kept -> 1/88/0"});
    EXPECT_TRUE(v[0].Vinculo.Operacao);
    e.Digitados.VariasReferencias = true;
    e.Digitados.Referenciados = {documentoDigitado(90), documentoDigitado(91)};
    EXPECT_EQ(VinculosNota::Montar(e, v), "");
    // With several references, each document gets its own sequence, 1 then 2, and is marked "next"
    // for the writer.
    EXPECT_EQ(textoVinculos(v), (QStringList{"1/321 0:1:1:next -> 1/90/0", "1/321 0:1:2:next -> 1/91/0"}));
    // A return chosen from its sale is refused rather than posted without its link.
    e.RetornoPorVenda = true;
    // Without a sale handed in, a return flagged as chosen from its sale yields a non-empty
    // status. With ModoMRQ600 set, the same input is accepted with an empty status.
    EXPECT_FALSE(VinculosNota::Montar(e, v).isEmpty());
    e.ModoMRQ600 = true;
    EXPECT_EQ(VinculosNota::Montar(e, v), "");
    // Other operations link nothing.
    e.Operacao = 0;
    EXPECT_EQ(VinculosNota::Montar(e, v), "");
    // v ends up empty, which shows Montar clears links left from an earlier call even when it adds
    // none.
    EXPECT_TRUE(v.empty());
}

TEST(VinculosNota, NotaConvenioLigaCadaVendaFechada) {
    // The table of closed sales is keyed by branch, number, type and series, and carries COO,
    // emission date and ECF series as data, filled from the text fields passed to Params.
    TClass_BinTree notas;
    notas.Add_Campo("FG origem Nota", 4, TClass_BinTree::CHAVE_TEXTO);
    notas.Add_Campo("Numero da Nota", 10, TClass_BinTree::CHAVE_TEXTO);
    notas.Add_Campo("Tipo da Nota", 2, TClass_BinTree::CHAVE_TEXTO);
    notas.Add_Campo("Serie da Nota", 3, TClass_BinTree::CHAVE_TEXTO);
    notas.Add_Campo("COO da Nota", 8, TClass_BinTree::DADO_TEXTO);
    notas.Add_Campo("Data de Emissao", 10, TClass_BinTree::DADO_TEXTO);
    notas.Add_Campo("Serie da ECF", 20, TClass_BinTree::DADO_TEXTO);
    for (const char* nota : {"700", "701"}) {
        notas.Params({"1", nota, "2", "--", "4567", "01/12/2026", "BE0123"});
        QString status;
        notas.Inserir(status);
        ASSERT_EQ(status, "");
    }
    notas.Listar();
    TEntradaVinculos e = notaVinculos(5);
    e.Digitados.NotasOrigem = &notas;
    std::vector<TVinculoGravar> v;
    EXPECT_EQ(VinculosNota::Montar(e, v), "");
    // Every closed sale gives one link with base operation 0, link type 0 and sequence 0, marked
    // "next"; the note numbers 700 and 701 come from the table's key.
    EXPECT_EQ(textoVinculos(v), (QStringList{"1/321 0:0:0:next -> 1/700/0", "1/321 0:0:0:next -> 1/701/0"}));
    EXPECT_EQ(v[0].Vinculo.VincIdModelo, 4);
    // VincTipo 2 comes from the "Tipo da Nota" field. The COO, ECF series and date are read from
    // the row's data fields, with the date parsed from "01/12/2026".
    EXPECT_EQ(v[0].Vinculo.VincTipo, 2);
    EXPECT_EQ(v[0].Vinculo.COO, 4567);
    EXPECT_EQ(v[0].Vinculo.SerieECF, "BE0123");
    EXPECT_EQ(v[0].Vinculo.VincDataEmissao.date(), QDate(2026, 12, 1));
    EXPECT_TRUE(v[0].Vinculo.EmissaoPropria && v[0].Vinculo.Operacao);
}

}  // namespace

namespace {

// The returned sale of a customer return by its operation kind; the chain has models of types 0
// and 2 only (ids 11 and 13).
TReg_CapaVenda vendaDevolvidaVinculos(TOperacaoVenda kind) {
    TReg_CapaVenda v;
    v.FG = 1;
    v.Operacao = kind;
    v.Nota = 500;
    v.Serie = "--";
    v.DataEmissao = QDateTime(QDate(2026, 12, 1), QTime(0, 0));
    v.SerieECF = "BE0123";
    v.COO = 4567;
    return v;
}

TEST(VinculosNota, RetornoLigadoAVendaDevolvida) {
    // Model lookup stub: type 1 has no model, so it fills in the name and returns a non-empty
    // status. Any other type gets id 11 + tipo, so types 0 and 2 give 11 and 13.
    const auto modelo = [](int tipo, int& id, QString& nome) {
        if (tipo == 1) {
            nome = "NF Venda ao Consumidor";
            return QString("<.EOF.>");
        }
        id = 11 + tipo;
        return QString();
    };
    struct Caso {
        const char* nome;
        TOperacaoVenda kind;
        bool porVenda;    // else a return print mode
        QString vinculo;  // "" none
        int idModelo;
        QString status;
        QString chave;  // the link's access key
    };
    // The selection read the key of the chosen sale; a return handed in reads its record again, which
    // only the S@T sale has.
    const auto lerChave = [](const TReg_CapaVenda& venda, QString& chave) {
        if (venda.Operacao != TOperacaoVenda::SAT) return QString("Lançamento da NFe não localizado.");
        chave = "CHAVE-DO-REGISTRO";
        return QString();
    };
    // By the stub's ids, the M1 sale asks for the model of type 0 (id 11), the coupon and the
    // NFC-e and S@T sales for type 2 (id 13), and the Mod02 sale for type 1, where Montar reports
    // the failure with the model's name. Choosing by sale gives sequence 1, while print mode gives
    // sequence 0.
    const QList<Caso> casos = {
        {"M1 sale", TOperacaoVenda::VendaFormularioM1, true, "1/321 0:1:1:kept -> 1/500/0", 11, "", ""},
        {"fiscal-printer coupon", TOperacaoVenda::CupomFiscal, true, "1/321 0:1:1:kept -> 1/500/0", 13, "",
         ""},
        {"print mode: sequence 0", TOperacaoVenda::VendaFormularioM1, false, "1/321 0:1:0:kept -> 1/500/0",
         11, "", ""},
        {"no model of the type", TOperacaoVenda::VendaConsumidorMod02, true, "", 0,
         "Erro consultando modelo de nota fiscal de venda: Modelo para nota tipo \"NF Venda ao Consumidor\"",
         ""},
        {"NFC-e sale chosen: the key of the selection", TOperacaoVenda::NFCe, true,
         "1/321 0:1:1:kept -> 1/500/0", 13, "", "CHAVE-DA-SELECAO"},
        {"S@T sale handed in: its record read again", TOperacaoVenda::SAT, false,
         "1/321 0:1:0:kept -> 1/500/0", 13, "", "CHAVE-DO-REGISTRO"},
        {"NF-e sale handed in without its record", TOperacaoVenda::VendaNFe, false, "", 0,
         "Lançamento da NFe não localizado.", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TEntradaVinculos e = notaVinculos(6);
        e.RetornoPorVenda = c.porVenda;
        e.ModoPrintRetorno = !c.porVenda;
        // Only the NFC-e case fills in the selection's key. The S@T case instead gets its key from
        // lerChave, and the NF-e case fails there.
        if (c.kind == TOperacaoVenda::NFCe) e.Digitados.ChaveAcessoOrigem = "CHAVE-DA-SELECAO";
        const TReg_CapaVenda venda = vendaDevolvidaVinculos(c.kind);
        // venda lives for the whole iteration, so the pointer stays valid while Montar runs.
        e.VendaRetornada = &venda;
        e.ModeloPorTipo = modelo;
        e.LerChaveOrigem = lerChave;
        std::vector<TVinculoGravar> v;
        EXPECT_EQ(VinculosNota::Montar(e, v), c.status);
        EXPECT_EQ(textoVinculos(v), c.vinculo.isEmpty() ? QStringList{} : QStringList{c.vinculo});
        // Failed cases leave v empty, so the checks on the link's fields are skipped for them.
        if (v.empty()) continue;
        const TReg_VinculoLcto& r = v[0].Vinculo;
        EXPECT_EQ(r.VincChaveNFe, c.chave);
        EXPECT_EQ(r.VincIdModelo, c.idModelo);
        EXPECT_EQ(r.VincTipo, TClass_Venda::Get_NumTipo(c.kind));
        EXPECT_EQ(r.VincSerie, "--");
        EXPECT_EQ(r.COO, 4567);
        EXPECT_EQ(r.SerieECF, "BE0123");
        EXPECT_EQ(r.VincDataEmissao.date(), QDate(2026, 12, 1));
        EXPECT_TRUE(r.EmissaoPropria && r.Operacao);
    }
}

TEST(VinculosNota, ReunirReferenciados) {
    namespace V = VinculosNota;
    // In this test, only CFOPs 5202 and 1202 count as returns.
    const auto devolucao = [](int cfop) { return cfop == 5202 || cfop == 1202; };
    struct Caso {
        const char* nome;
        QList<int> cfops;
        bool avulso;
        bool contou, varias;
    };
    // 1949 counts only in a return without a sale. It sets VariasReferencias only when no return
    // CFOP came before it, while a return CFOP alone sets Contou but never VariasReferencias.
    const QList<Caso> casos = {
        {"ordinary CFOPs", {5949, 5102}, false, false, false},
        {"a return CFOP", {5949, 5202}, false, true, false},
        {"1949 outside a return without a sale", {1949}, false, false, false},
        {"1949 in a return without a sale", {5949, 1949}, true, true, true},
        {"1949 after a return CFOP", {1202, 1949}, true, true, false},
        {"no items", {}, true, false, false},
    };
    for (const Caso& c : casos) {
        const V::TItemReferencia r = V::Procurar_ItemReferencia(c.cfops, devolucao, c.avulso);
        EXPECT_EQ(r.Contou, c.contou) << c.nome;
        EXPECT_EQ(r.VariasReferencias, c.varias) << c.nome;
    }
    // The start choice for each combination of the three flags: all true or all false asks, only
    // the second flag opens the dialog, and only the third gives none.
    EXPECT_EQ(V::Inicio_Referencia(true, true, true), V::TInicioReferencia::Perguntar);
    EXPECT_EQ(V::Inicio_Referencia(false, true, false), V::TInicioReferencia::Dialogo);
    EXPECT_EQ(V::Inicio_Referencia(false, false, true), V::TInicioReferencia::Nenhuma);
    EXPECT_EQ(V::Inicio_Referencia(false, false, false), V::TInicioReferencia::Perguntar);

    // The page's answer as the origin note record.
    TReg_DesdobraAux s;
    // Texto is the note number, and the fields carry the type label, the supplier (empty here),
    // the date, the ECF series and the COO at indexes 1, 2, 3, 5 and 6.
    s.Texto = "4567";
    s.Campos = {"1", "2D - Cupom", "", "20/11/2026", "", "BE0123", "77"};
    TReg_VinculoLcto o = V::Origem_DoDialogo(s, 3, 2, 14);
    EXPECT_EQ(o.TipoVinculo, 3);
    EXPECT_EQ(o.VincFG, 3) << "the logged branch";
    EXPECT_EQ(o.VincNota, 4567);
    EXPECT_EQ(o.VincTipo, TClass_Venda::Get_NumTipo(TOperacaoVenda::CupomFiscal));
    EXPECT_EQ(o.VincBaseOperacao, 1);
    EXPECT_EQ(o.VincIdModelo, 14);
    EXPECT_TRUE(o.EmissaoPropria) << "no supplier";
    EXPECT_EQ(o.SerieECF, "BE0123");
    EXPECT_EQ(o.COO, 77);
    EXPECT_EQ(o.VincDataEmissao.date(), QDate(2026, 11, 20));
    s.Campos[2] = "44";
    o = V::Origem_DoDialogo(s, 3, 9, 15);
    // The label still reads "2D - Cupom", yet the kind follows the numeric argument: 2 gives the
    // coupon, 9 gives S@T and 0 gives type 0. A supplier in field 2 clears EmissaoPropria.
    EXPECT_EQ(o.VincTipo, TClass_Venda::Get_NumTipo(TOperacaoVenda::SAT));
    EXPECT_FALSE(o.EmissaoPropria);
    EXPECT_EQ(V::Origem_DoDialogo(s, 3, 0, 1).VincTipo, 0);
    s.Texto = "12a";
    // A note number with non-digits makes the conversion throw rather than yield a partial number.
    EXPECT_THROW(V::Origem_DoDialogo(s, 3, 0, 1), std::exception);
}

}  // namespace
