// A document handed in by a sibling module goes through the rules of a typed one: a damaged line,
// an unknown product or lot, a quantity the branch does not hold or lots that do not add up refuse
// the whole file, by the number of the line and the reason, and nothing of it is posted. A transfer
// request's own lots that do not serve it are dropped instead, and the line's lot choice decides.
#include <QDir>
#include <QFile>

#include "documents/tests/NotaTransferenciaTeste.h"
#include "framework/TransacaoHost.h"
#include "transfer_screen/LotesItem.h"
#include "transfer_screen/ResultadoModulo.h"
#include "transfer_screen/tests/TelaCentralTeste.h"

namespace {

using namespace PoliticaCaixas;
using namespace mrqtest;

class TelaEntregueConferido : public TelaCentral {
protected:
    static void SetUpTestSuite() {
        IniciarCentral();
        PrepararDemo({"07_transfer_screen_destino.sql", "07_transfer_screen_perdas.sql",
                      "07_transfer_screen_processar.sql", "08_fiscal_infocompl.sql", "10_customers.sql",
                      "11_payments.sql"});
    }
    static QString escrever(const QString& nome, const QString& texto) {
        QFile arquivo(QDir(programFolder()).filePath(nome));
        EXPECT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        arquivo.write(texto.toLatin1());
        return arquivo.fileName();
    }
    // The screen started on the file, its boxes answered with OK; what they said.
    static QStringList abrirRecusado(const char* modo, const QString& caminho, bool& concluido) {
        Resultado_Modulo() = TResultadoModulo();
        LimparTranscricao();
        for (int i = 0; i < 4; ++i) Enfileirar(Resposta::Valor(""));
        auto f = abrirTela(modo, caminho);
        concluido = f->ProcessamentoConcluido();
        EXPECT_FALSE(controle<QWidget>(*f, "ovbProcessar1")->isEnabled());
        EXPECT_FALSE(Em_Transacao());
        return textos();
    }
};

// Destination 2, customer, seller, requester, CFOP: lines 1 to 5 of every re-emission below.
const QString kCabecalho = "001=2\r\n002=29000\r\n003=2\r\n004=CONFERIDO\r\n005=5152\r\n";
const QString kAlcoolUm = "010=000010070000010000008.00\r\n";  // one gel, no lots
const QString kDipironaDois = "010=000010010000020000003.10\r\n";

TEST_F(TelaEntregueConferido, ReemissaoDanificadaRecusadaInteiraPelaLinha) {
    const struct {
        const char* nome;
        QString corpo;     // after the five header lines
        QString mensagem;  // the first box
    } casos[] = {
        {"item com código danificado", kAlcoolUm + "-10=000010040000010000035.00\r\n",
         "Linha 7 do arquivo: código \"-10\" ilegível"},
        {"linha em branco", kAlcoolUm + "\r\n" + kAlcoolUm, "Linha 7 do arquivo: linha em branco"},
        {"produto desconhecido", "010=999999990000010000008.00\r\n",
         "Linha 6 do arquivo: Erro consultando produto: Produto 99999999 não localizado no Sistema."},
        {"quantidade fracionada", "010=000010070001.50000008.00\r\n",
         "Linha 6 do arquivo: a quantidade \"0001.5\" do produto 00001007 não é um número inteiro"},
        {"quantidade negativa", "010=00001007-000010000008.00\r\n",
         "Linha 6 do arquivo: a quantidade \"-00001\" do produto 00001007 não é maior que zero"},
        {"quantidade zero", kAlcoolUm + "010=000010070000000000008.00\r\n",
         "Linha 7 do arquivo: a quantidade \"000000\" do produto 00001007 não é maior que zero"},
        {"valor unitário ilegível", "010=000010070000010000008.0X\r\n",
         "Linha 6 do arquivo: o valor \"0000008.0X\" (posições 15 a 24) é ilegível"},
        {"mais que o estoque", "010=000010079999990000008.00\r\n",
         "Linha 6 do arquivo: Erro processando qtde: O produto \"ALCOOL GEL 70% FR 500ML\" não possui "
         "quantidade "
         "em estoque e o sistema está parametrizado para não aceitar esta operação. Impossível continuar"},
        {"produto com lotes sem lote", kDipironaDois,
         "Linha 6 do arquivo: DIPIRONA SODICA 500MG CX 10 COMP: o produto controla lotes e o arquivo não "
         "informa o lote "
         "de saída"},
        {"lote desconhecido", kDipironaDois + "012=DP24O1A             30/06/202701/06/2024\r\n",
         "Linha 7 do arquivo: DIPIRONA SODICA 500MG CX 10 COMP: o lote \"DP24O1A\" não está cadastrado nesta "
         "filial "
         "para o produto"},
        {"lote além do seu saldo", "010=000010010000500000003.10\r\n012=DP2402B             30/09/2027\r\n",
         "Linha 7 do arquivo: DIPIRONA SODICA 500MG CX 10 COMP: a quantidade informada (50) para o lote "
         "DP2402B é "
         "superior à quantidade existente em estoque (40)"},
        {"dois lotes sem as quantidades",
         kDipironaDois + "012=DP2401A             30/06/2027\r\n012=DP2402B             30/09/2027\r\n",
         "Linha 6 do arquivo: DIPIRONA SODICA 500MG CX 10 COMP: a soma das quantidades dos lotes (0) não "
         "confere com a "
         "quantidade do item (2)"},
        {"validade ilegível", kDipironaDois + "012=DP2401A             31/02/2027\r\n",
         "Linha 7 do arquivo: Data de validade inválida: 31/02/2027"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto antes = notateste::Retrato();
        bool concluido = true;
        const QStringList t =
            abrirRecusado("--MRQ445", escrever("reemissao_conferida.txt", kCabecalho + c.corpo), concluido);
        EXPECT_FALSE(concluido);
        ASSERT_FALSE(t.isEmpty());
        EXPECT_EQ(t.first(), c.mensagem) << t.join(" | ").toStdString();
        EXPECT_EQ(Resultado_Modulo().Lancado, 0);
        EXPECT_EQ(q("select count(*) from estlct1t where lct_solicitante='CONFERIDO'"), "0");
        const auto depois = notateste::Retrato();
        for (auto it = antes.begin(); it != antes.end(); ++it)
            EXPECT_EQ(depois.value(it.key()), it.value()) << it.key().toStdString();
    }
}

// A request brings the lots of its line (68-character entries): taken when the branch holds each
// of them with what is asked of it and they add up to the quantity asked.
TEST_F(TelaEntregueConferido, LotesDoPedidoSomenteQuandoAFilialAtende) {
    const auto lotes = [](QList<std::pair<const char*, int>> entradas) {
        QString texto;
        for (const auto& [lote, qtde] : entradas)
            TClass_Lote::Add_LoteToString(texto, lote, QDate(2024, 6, 1), QDate(2027, 6, 30), qtde,
                                          "1012345670011", false);
        return texto;
    };
    // Branch 1 holds both lots of the dipyrone (1001), branch 2 only DP2401A.
    const int saldo =
        q("select lot_qtde from estlot where lot_fg=1 and lot_codigo=1001 and lot_lote='DP2402B'").toInt();
    ASSERT_GT(saldo, 3);
    const struct {
        const char* nome;
        int filial, quantidade;
        QString lotes;
        bool aceitos;
    } casos[] = {
        {"3 + 2 for 5", 1, 5, lotes({{"DP2401A", 3}, {"DP2402B", 2}}), true},
        {"3 + 2 for 6", 1, 6, lotes({{"DP2401A", 3}, {"DP2402B", 2}}), false},
        {"more than the lot holds", 1, saldo + 1, lotes({{"DP2402B", saldo + 1}}), false},
        {"all the lot holds", 1, saldo, lotes({{"DP2402B", saldo}}), true},
        {"a lot the branch does not have", 1, 5, lotes({{"DP2401A", 3}, {"XX9999", 2}}), false},
        {"another branch's lots", 2, 5, lotes({{"DP2401A", 3}, {"DP2402B", 2}}), false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TLotesItem::Carregar_Lotes_Solicitacao(c.filial, 1001, c.quantidade, c.lotes), c.aceitos)
            << c.nome;
}

// On the screen: lots that serve the request become the line's; lots that do not are dropped
// without a word, and the line's lot choice asks the clerk, as for a typed item, while the request
// loads. Nothing is refused either way.
TEST_F(TelaEntregueConferido, PedidoTomaSeusLotesSomenteQuandoConferem) {
    const QString lote1 =
        q("select lot_qtde from estlot where lot_fg=1 and lot_codigo=1001 and lot_lote='DP2401A'");
    Resultado_Modulo() = TResultadoModulo();
    LimparTranscricao();
    // 3 of one lot, 2 of the other, for the 5 requested.
    QString lotes;
    TClass_Lote::Add_LoteToString(lotes, "DP2401A", QDate(2024, 6, 1), QDate(2027, 6, 30), 3, "1012345670011",
                                  false);
    TClass_Lote::Add_LoteToString(lotes, "DP2402B", QDate(2024, 9, 1), QDate(2027, 9, 30), 2, "1012345670011",
                                  false);
    auto f = abrirTela(
        "--TOV408",
        escrever("pedido_lotes.txt", "001=2\r\n002=PEDIDO LOTES\r\n010=00001001000005" + lotes + "\r\n"));
    EXPECT_EQ(textos(), QStringList{});
    ASSERT_EQ(f->Estado().QtdeItens(), 1);
    EXPECT_EQ(f->Estado().Itens().QtdeLote_NaFita("1001", "DP2401A"), 3);
    EXPECT_EQ(f->Estado().Itens().QtdeLote_NaFita("1001", "DP2402B"), 2);
    EXPECT_TRUE(controle<QWidget>(*f, "ovbProcessar1")->isEnabled());
    f.reset();

    // The same request asking one unit more than its lots give: the clerk is asked for the lots and
    // takes the 6 from DP2401A.
    LimparTranscricao();
    const QString pedido =
        escrever("pedido_lotes.txt", "001=2\r\n002=PEDIDO LOTES\r\n010=00001001000006" + lotes + "\r\n");
    escolherPrimeiroLote("6", nullptr, [&] { f = abrirTela("--TOV408", pedido); });
    EXPECT_EQ(textos().value(0), "Informe a quantidade para o lote \"DP2401A\"")
        << "the lot choice asked while the request loaded";
    ASSERT_TRUE(f);
    EXPECT_FALSE(textos().join(" | ").contains("não confere")) << textos().join(" | ").toStdString();
    ASSERT_EQ(f->Estado().QtdeItens(), 1);
    EXPECT_EQ(f->Estado().Itens().QtdeLote_NaFita("1001", "DP2401A"), 6);
    EXPECT_EQ(f->Estado().Itens().QtdeLote_NaFita("1001", "DP2402B"), 0);
    EXPECT_TRUE(controle<QWidget>(*f, "ovbProcessar1")->isEnabled());
    f.reset();
    EXPECT_EQ(q("select lot_qtde from estlot where lot_fg=1 and lot_codigo=1001 and lot_lote='DP2401A'"),
              lote1)
        << "nothing posted by the load";
}

}  // namespace
