// Keyed record store: key order (Windows-1252 byte order, equal keys in insertion order), padding
// and cutting to the field widths, lookups and changes, and the failure messages.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <algorithm>

#include "framework/Class_BinTree.h"
#include "platform/codec/Win1252.h"
#include "platform/host/Exception.h"
#include "testing/Printers.h"
#include "testing/Falha.h"

namespace {

using T = TClass_BinTree;

// Lists the tree, then returns the text of field number campo for each row in listed order,
// without its padding. Listar runs first, as every test here does before reading rows by index.
QStringList chavesListadas(TClass_BinTree& arvore, int campo = 0) {
    arvore.Listar();
    QStringList r;
    for (int i = 0; i < arvore.Count(); ++i) r << arvore.Get_ValorCampo_ByIndice(campo, arvore.Get_Item(i));
    return r;
}

// Sets the values positionally and inserts them. status starts as a non-empty sentinel, so seeing
// it come back empty shows that Inserir cleared it on success instead of leaving it as it was.
void inserir(TClass_BinTree& arvore, const QVariantList& valores) {
    arvore.Params(valores);
    QString status = QStringLiteral("--ERRO DEFAULT");
    arvore.Inserir(status);
    EXPECT_EQ(status, QString());
}

}  // namespace

// Six rows arrive with keys B, A, C, A, B, A. The listing must sort by key, and rows with the same
// key must keep the order they were inserted in, which SEQ shows: A gives 2, 4, 6. SEQ has width 4
// and is numeric, so 2 reads "0002". The field is asked for as "chave", so names are matched
// regardless of case.
TEST(BinTree, ListaEmOrdemDeChaveComRepetidasNaOrdemDeInsercao) {
    TClass_BinTree a;
    a.Add_Campo("CHAVE", 3, T::CHAVE_TEXTO);
    a.Add_Campo("SEQ", 4, T::DADO_NUMERO);
    const QList<QPair<QString, int>> entrada = {{"B", 1}, {"A", 2}, {"C", 3}, {"A", 4}, {"B", 5}, {"A", 6}};
    for (const auto& [k, n] : entrada) inserir(a, {k, n});
    a.Listar();
    QStringList obtido;
    for (int i = 0; i < a.Count(); ++i) {
        const auto& r = a.Get_Item(i);
        obtido << a.Get_ValorCampo_ByReg("chave", r) + a.Get_ValorCampo_ByReg("SEQ", r);
    }
    EXPECT_EQ(obtido, QStringList({"A0002", "A0004", "A0006", "B0001", "B0005", "C0003"}));
    // After listing, the current item is the last listed row.
    EXPECT_EQ(a.Get_ItemAtual(), &a.Get_Item(5));
}

TEST(BinTree, OrdemDosBytesWindows1252) {
    // "€" is byte 0x80 and sorts before "ä" (0xE4), although its code point is higher; "É" (0xC9)
    // sorts after "Z".
    TClass_BinTree a;
    a.Add_Campo("NOME", 4, T::CHAVE_TEXTO);
    for (const QString& k : {QStringLiteral("ä"), QStringLiteral("€"), QStringLiteral("Z"),
                             QStringLiteral("É"), QStringLiteral("a")})
        inserir(a, {k});
    // Byte values in Windows-1252: Z 0x5A < a 0x61 < € 0x80 < É 0xC9 < ä 0xE4.
    EXPECT_EQ(chavesListadas(a), QStringList({"Z", "a", "€", "É", "ä"}));
}

// Builds 5000 random rows and the keys they should have, using the same padding. std::stable_sort
// keeps equal keys in the order they were pushed, so matching both key and SEQ row by row also
// checks the insertion order of ties. The keys hold only ASCII digits, letters and spaces, so
// QString's < gives the same order as the bytes.
TEST(BinTree, MuitasLinhasEmOrdemAleatoriaIgualAOrdenacaoEstavel) {
    TClass_BinTree a;
    a.Add_Campo("GRUPO", 2, T::CHAVE_NUMERO);
    a.Add_Campo("NOME", 3, T::CHAVE_TEXTO);
    a.Add_Campo("SEQ", 6, T::DADO_NUMERO);
    QRandomGenerator rnd(415);
    struct L {
        QString chave;
        int seq;
    };
    std::vector<L> esperado;
    for (int i = 0; i < 5000; ++i) {
        const int grupo = static_cast<int>(rnd.bounded(30));
        const QString nome = QString(QChar(u'A' + rnd.bounded(4)));
        inserir(a, {grupo, nome, i});
        // For example, group 7 and name "B" give "07" + "B  " = "07B  ".
        esperado.push_back({T::Pad_BinTree(QString::number(grupo), 2, 1) + T::Pad_BinTree(nome, 3, 0), i});
    }
    std::stable_sort(esperado.begin(), esperado.end(),
                     [](const L& x, const L& y) { return x.chave < y.chave; });
    a.Listar();
    ASSERT_EQ(a.Count(), 5000);
    for (int i = 0; i < a.Count(); ++i) {
        const auto& r = a.Get_Item(i);
        ASSERT_EQ(r.Chave, esperado[static_cast<size_t>(i)].chave) << i;
        ASSERT_EQ(a.Get_ValorCampo_ByReg("SEQ", r).toInt(), esperado[static_cast<size_t>(i)].seq) << i;
    }
}

TEST(BinTree, ChavesIguaisEmSequenciaLongaSemEstourarAPilha) {
    // Sorted and equal keys made an unbalanced tree a list: deep and quadratic.
    TClass_BinTree a;
    a.Add_Campo("K", 5, T::CHAVE_NUMERO);
    a.Add_Campo("SEQ", 6, T::DADO_NUMERO);
    constexpr int n = 100000;
    // The first 50000 rows all have key 0, and the rest have keys 50000..99999 in ascending order.
    // Both are sorted input, the case this test covers.
    for (int i = 0; i < n; ++i) inserir(a, {i < n / 2 ? 0 : i, i});
    a.Listar();
    ASSERT_EQ(a.Count(), n);
    // Equal keys keep insertion order and the later keys ascend, so row i holds SEQ i. Checking
    // every 997th row samples the whole range, and field 1 is SEQ.
    for (int i = 0; i < n; i += 997)
        ASSERT_EQ(a.Get_ValorCampo(1, a.Get_Item(i).Chave, a.Get_Item(i).Dados).toInt(), i);
}

// Numbers are padded on the left with zeros and text on the right with spaces. Both are cut to the
// width by keeping the leftmost characters. Width 0 gives an empty string, and the unknown type 9
// is padded like text.
TEST(BinTree, PreenchimentoECorteNaLargura) {
    struct Caso {
        const char* valor;
        int largura, tipo;
        const char* esperado;
    } casos[] = {
        {"42", 5, T::CHAVE_NUMERO, "00042"},
        {"42", 5, T::DADO_NUMERO, "00042"},
        {"42", 5, T::CHAVE_TEXTO, "42   "},
        {"42", 5, T::DADO_TEXTO, "42   "},
        {"12345", 3, T::CHAVE_NUMERO, "123"},
        {"ABCDE", 3, T::CHAVE_TEXTO, "ABC"},
        {"", 2, T::CHAVE_NUMERO, "00"},
        {"x", 0, T::CHAVE_TEXTO, ""},
        {"7", 3, 9, "7  "},
    };
    for (const auto& k : casos)
        EXPECT_EQ(T::Pad_BinTree(QString::fromUtf8(k.valor), k.largura, k.tipo),
                  QString::fromUtf8(k.esperado))
            << k.valor << " " << k.largura << " " << k.tipo;

    // In a row: numeric keys sort by value, values are cut to the width and read back trimmed.
    TClass_BinTree a;
    a.Add_Campo("CODIGO", 5, T::CHAVE_NUMERO);
    a.Add_Campo("DESCRICAO", 6, T::DADO_TEXTO);
    a.Add_Campo("QTDE", 4, T::DADO_NUMERO);
    // "DIPIRONA 500" is cut to "DIPIRO", and 123456 in width 4 is stored as "1234", its first four
    // digits. Codes 7, 42 and 100 become "00007", "00042" and "00100", so text order matches
    // numeric order.
    inserir(a, {100, "DIPIRONA 500", 3});
    inserir(a, {42, "AAS", 12});
    inserir(a, {7, "  X ", 123456});
    a.Listar();
    ASSERT_EQ(a.Count(), 3);
    EXPECT_EQ(a.Get_Item(0).Chave, "00007");
    EXPECT_EQ(a.Get_Item(1).Chave, "00042");
    EXPECT_EQ(a.Get_Item(1).Dados, "AAS   0012");
    EXPECT_EQ(a.Get_Item(2).Dados, "DIPIRO0003");
    EXPECT_EQ(a.Get_ValorCampo_ByReg("descricao", a.Get_Item(2)), "DIPIRO");
    EXPECT_EQ(a.Get_ValorCampo_ByReg("DESCRICAO", a.Get_Item(0)), "X");
    EXPECT_EQ(a.Get_ValorCampo_ByReg("QTDE", a.Get_Item(0)), "1234");
    // Codes cut to the same text are equal keys, kept in insertion order.
    TClass_BinTree b;
    // In width 3, 1239 and 1231 both become "123" and 124 becomes "124". The first two are
    // therefore equal keys, listed in insertion order.
    b.Add_Campo("CODIGO", 3, T::CHAVE_NUMERO);
    b.Add_Campo("ORIGEM", 7, T::DADO_TEXTO);
    inserir(b, {1239, "1239"});
    inserir(b, {1231, "1231"});
    inserir(b, {124, "124"});
    EXPECT_EQ(chavesListadas(b, 1), QStringList({"1239", "1231", "124"}));
}

TEST(BinTree, DefinicaoDosCampos) {
    TClass_BinTree a;
    a.Add_Campo("FG", 4, T::CHAVE_NUMERO);
    a.Add_Campo("UM_NOME_MAIOR_QUE_DEZESSEIS", 10, T::CHAVE_TEXTO);
    a.Add_Campo("SITUACAO", 1, 8);
    a.Add_Campo("VALOR", 255, T::DADO_NUMERO);
    // Each definition is the width in 4 digits, the name padded or cut to 16, the type in 2 digits
    // and the offset in 4. Offsets add up the widths before them: 0, 4, 4+10=14, 14+1=15. SITUACAO
    // was given type 8 but shows 00.
    EXPECT_EQ(a.Get_DefinicaoCampo(0), "0004FG              010000");
    EXPECT_EQ(a.Get_DefinicaoCampo(1), "0010UM_NOME_MAIOR_QU000004");
    EXPECT_EQ(a.Get_DefinicaoCampo(2), "0001SITUACAO        000014");
    EXPECT_EQ(a.Get_DefinicaoCampo(3), "0255VALOR           030015");
    QString nome;
    int largura = 0, offset = 0, tipo = -1;
    a.Get_Campo(3, nome, largura, offset, tipo);
    EXPECT_EQ(nome, "VALOR");
    EXPECT_EQ(largura, 255);
    EXPECT_EQ(offset, 15);
    EXPECT_EQ(tipo, 3);
    // Lookup ignores the surrounding spaces and case, and compares with the stored name, which was
    // cut to 16 characters.
    EXPECT_EQ(a.Get_IndiceCampo("  situacao "), 2);
    EXPECT_EQ(a.Get_IndiceCampo("um_nome_maior_qu"), 1);
    EXPECT_EQ(a.Get_IndiceCampo("NADA"), -1);
    // Type codes outside the range, such as 4 and -1, come back as 0.
    EXPECT_EQ(T::Get_TipoCampo(4), 0);
    EXPECT_EQ(T::Get_TipoCampo(-1), 0);
    EXPECT_EQ(T::Get_TipoCampo(2), 2);
    a.Limpa_Campos();
    EXPECT_EQ(a.Get_QtdeCampos(), 0);
    EXPECT_EQ(a.Get_IndiceCampo("FG"), -1);
}

TEST(BinTree, LocalizarEAlterar) {
    TClass_BinTree a;
    a.Add_Campo("FG", 3, T::CHAVE_NUMERO);
    a.Add_Campo("COD", 4, T::CHAVE_NUMERO);
    a.Add_Campo("NOME", 5, T::DADO_TEXTO);
    inserir(a, {1, 10, "um"});
    inserir(a, {1, 10, "dois"});
    inserir(a, {2, 5, "tres"});

    // The key is FG in width 3 plus COD in width 4: "001" + "0010" = "0010010". Two rows share it,
    // and the first one inserted ("um") is the one found.
    EXPECT_EQ(a.Localizar("0010010").Dados, "um   ");
    EXPECT_EQ(a.Localizar_Params({1, 10}).Chave, "0010010");
    // The string "5" is padded like the number 5, so it finds key "0020005".
    EXPECT_EQ(a.Localizar_Params({2, "5"}).Dados, "tres ");
    // Fewer values than key fields: only a key that is exactly that shorter text would match.
    const auto curto = a.Localizar_Params({1});
    EXPECT_TRUE(curto.Chave.isEmpty() && curto.Dados.isEmpty());
    // Only a whole key matches. A prefix such as "001" finds nothing, and a missing key gives an
    // empty record.
    EXPECT_TRUE(a.Localizar("001").Chave.isEmpty());
    EXPECT_TRUE(a.Localizar_Params({3, 10}).Chave.isEmpty());

    // A change reaches the first row with the key, and only its data.
    EXPECT_TRUE(a.Alterar_Params({1, 10, "UM!"}));
    EXPECT_FALSE(a.Alterar_Params({9, 10, "nada"}));
    EXPECT_EQ(chavesListadas(a, 2), QStringList({"UM!", "dois", "tres"}));
    // All three fields are set by name, ignoring case, so Alterar uses them and changes the data
    // of key "0020005".
    a.ParamsByName("fg", 2);
    a.ParamsByName("cod", 5);
    a.ParamsByName("nome", "TRES");
    EXPECT_TRUE(a.Alterar());
    EXPECT_EQ(chavesListadas(a, 2), QStringList({"UM!", "dois", "TRES"}));
}

TEST(BinTree, LinhasDaListagem) {
    TClass_BinTree a;
    a.Add_Campo("K", 2, T::CHAVE_TEXTO);
    a.Add_Campo("D", 3, T::DADO_NUMERO);
    inserir(a, {"b", 1});
    inserir(a, {"a", 2});
    a.Listar();
    // Listing lines are only collected after Set_ListarLinhas(true).
    EXPECT_TRUE(a.Get_LinhasListagem().isEmpty());
    a.Set_ListarLinhas(true);
    a.Listar();
    // Each line is the padded key, then "@", then the data: "a " + "@" + "002". The row count is
    // unaffected.
    EXPECT_EQ(a.Get_LinhasListagem(), QStringList({"a @002", "b @001"}));
    EXPECT_EQ(a.Count(), 2);
}

TEST(BinTree, Falhas) {
    TClass_BinTree a;
    a.Add_Campo("A", 2, T::CHAVE_TEXTO);
    a.Add_Campo("B", 2, T::CHAVE_TEXTO);
    a.Add_Campo("C", 2, T::DADO_TEXTO);
    const QString params = "TClass_BinTree.Params - Numero de Valores difere de numero de campos";

    EXPECT_EQ(mensagemDaFalha([&] { a.Params({1, 2}); }), params);
    EXPECT_EQ(mensagemDaFalha([&] { a.Alterar_Params({1, 2, 3, 4}); }), params);
    EXPECT_EQ(mensagemDaFalha([&] { a.ParamsByName("X", 1); }),
              "Erro em \"ParamsByName\": indexador não determinado para campo \"X\"");
    TRegistroTree_Items r{"a b ", "c "};
    EXPECT_EQ(mensagemDaFalha([&] { a.Get_ValorCampo_ByReg("Zeta", r); }),
              "Erro em \"Get_ValorCampo_ByReg\": indexador não localizado para o campo \"Zeta\"");
    EXPECT_EQ(a.Get_ValorCampo_ByReg("b", r), "b");

    // Two of three fields set by name: the third would carry the previous row's value.
    QString status = "--ERRO DEFAULT";
    a.ParamsByName("A", "x");
    a.ParamsByName("B", "y");
    EXPECT_EQ(mensagemDaFalha([&] { a.Inserir(status); }), params + " (1)");
    EXPECT_EQ(mensagemDaFalha([&] { a.Alterar(); }), params + " (1)");
    // Setting one of them twice does not make up for the missing one.
    a.ParamsByName("a", "x2");
    EXPECT_EQ(mensagemDaFalha([&] { a.Inserir(status); }), params + " (1)");
    a.ParamsByName("C", "z");
    // With C set as well, all three fields are named, so the insert succeeds and clears status.
    a.Inserir(status);
    EXPECT_EQ(status, "");
    // The names are forgotten after an insert: setting one again starts a new count.
    a.ParamsByName("C", "w");
    EXPECT_EQ(mensagemDaFalha([&] { a.Inserir(status); }), params + " (1)");
    a.Listar();
    ASSERT_EQ(a.Count(), 1);
    // A holds "x2", the second value set for it, then B "y " and C "z ".
    EXPECT_EQ(a.Get_Item(0).Chave + a.Get_Item(0).Dados, "x2y z ");
    // Asking for an index past the only row throws.
    EXPECT_THROW(a.Get_Item(1), Exception);
}
