#pragma once
// The fourteen operations of the screen and what each one is: one descriptor a row, in the table
// of OperacoesNota.cpp. Every question the screen, the posting run and the fiscal stage ask of an
// operation alone is answered by a field of its row; adding an operation is adding a row.

#include <QList>
#include <QString>
#include <cstdint>

namespace OperacoesNota {

constexpr int kQtdeOperacoes = 14;

enum Operacao : int {
    Transferencia = 0,
    SaidasNaoEspecificadas = 1,
    SaidasPerdas = 2,
    SaidasFidelidade = 3,
    TransferenciaImobilizado = 4,
    NotaConvenio = 5,
    RetornoCliente = 6,
    SaidaUsoConsumo = 7,
    SaidasPerdasVcto = 8,
    HomologacaoNFe = 9,
    BaixaImobilizado = 10,
    HomologacaoNFCe = 11,
    HomologacaoSAT = 12,
    RetornoClienteAvulso = 13
};

enum class Foco { BoxOpcao, BoxFilial, ovtMatricula, ovtBarra, BoxSerie, ovtFornecedor };

// The fields of a row. Each kind starts with an "unset" value that no row may keep (the table's test
// walks every row), so a forgotten field cannot pass for an answer.
enum class SN : std::uint8_t { Indefinido, Nao, Sim };
// When the operation is in the list: always, never, in the agreement print mode, or by the branch's
// fiscal configuration of the homologated document.
enum class Oferta : std::uint8_t {
    Indefinida,
    Sempre,
    Nunca,
    ModoConvenio,
    ConfigNFe,
    ConfigNFCe,
    ConfigSAT
};
// Where the note is posted: the purchase side (losses), the sale side or the transfer side.
enum class Familia : std::int8_t { Indefinida = -1, Compra = 0, Venda = 1, Transferencia = 2 };
// When the "do not move stock" box shows (the user's right 20 hides it always).
enum class NaoMov : std::uint8_t { Indefinido, Nunca, Sempre, RetornoSemVenda };
// Focus at the end of an operation change: the party, the barcode, the destination branch (the
// operation box when the branch list is hidden) or the operation box (the series box when the
// operation box cannot take the focus).
enum class FocoTroca : std::uint8_t { Indefinido, Parte, Barra, Filial, Opcao };
// The group of transfer kinds (by note type) of a transfer-side note.
enum class GrupoTransf : std::uint8_t { Indefinido, Nenhum, Transferencia, OutrasSaidas, Fidelidade };
// The note types the operation offers before the NF-e mode filters them (D1 may be suppressed).
enum class Notas : std::uint8_t { Indefinido, M1NFe, M1NFeD1, NFe, NFCe, SAT };

constexpr int kIndefinido = -2;  // a numeric field no row may keep
constexpr int kNenhum = -1;      // a numeric field the operation has none of

struct TDescritor {
    int operacao = kIndefinido;     // the row's own number: its position in the table
    const char* texto = nullptr;    // text of the operation list
    const char* caption = nullptr;  // caption of the screen; "" leaves it unchanged
    Oferta oferta = Oferta::Indefinida;
    int pagina = kIndefinido;  // party page: 0 customer, 1 supplier, 2 bonus supplier, 3 agreement
    Familia familia = Familia::Indefinida;
    SN transferencia = SN::Indefinido;  // goods go to another branch: requester, copies, destination
    SN saida = SN::Indefinido;          // an exit of goods: subtracts from the lot balance
    SN homologacao = SN::Indefinido;    // a test document of the fiscal stage
    const char* serie = nullptr;        // the series the note always takes; "" the box's choice
    Notas notas = Notas::Indefinido;
    SN seriesDaFilial = SN::Indefinido;  // the series box lists the branch's series (host parameter 198)
    // The boxes of the layout.
    SN linhaCheckBox = SN::Indefinido;
    NaoMov naoMovEstoque = NaoMov::Indefinido;
    SN descontoLiquido = SN::Indefinido;
    SN entrega = SN::Indefinido;
    SN cfopItem = SN::Indefinido;
    FocoTroca foco = FocoTroca::Indefinido;
    // The posting run.
    SN pergunta = SN::Indefinido;   // "Confirma o processamento?" outside the print modes
    SN imprime = SN::Indefinido;    // printed after the run
    int planoContas = kIndefinido;  // chart-of-accounts operation
    GrupoTransf tipoTransf = GrupoTransf::Indefinido;
    int estoque = kIndefinido;  // OperacaoEstoque of a line
    int psico = kIndefinido;    // movement type of the controlled-drug register
    int cfopMesmoEstado = kIndefinido, cfopOutroEstado = kIndefinido;  // CFOP kinds of the operation
    const char* rotuloQuantidade = nullptr;  // caption of the quantity in the lot choice; "" none
};

// The rows in operation order.
const TDescritor* Tabela();
// The row of an operation; outside 0-13 a row with the answers of no operation (no text, nothing
// shown, transfer side).
const TDescritor& Descritor(int operacao);
bool Valida(int operacao);

// Named predicates.
bool Tem(SN valor);
bool isTransferencia(int operacao);
bool isSaida(int operacao);
bool isHomologacao(int operacao);
Familia Familia_Documento(int operacao);

// Text of the operation list; "" outside 0-13.
QString Texto(int operacao);
// Caption of the screen; "" when the operation leaves it unchanged.
QString Caption(int operacao);
// Page of the party notebook: 0 customer, 1 supplier, 2 bonus supplier, 3 agreement.
int Pagina(int operacao);
// The operation whose list text this is; -1 when none.
int Get_FinalidadeByTexto(const QString& texto);

// What the branch's fiscal configuration says of a homologation entry.
struct TConfigOferta {
    bool Existe = false;  // the branch has the configuration
    bool Falhou = false;  // reading it failed
    int Ambiente = 0;     // working-environment outcome (NF-e, NFC-e) or environment value (SAT)
};

struct TOferta {
    bool ModoConvenio = false;
    bool UsuarioSuporte = false;
    TConfigOferta NFe, NFCe, SAT;
};

// The operations offered in the list, in table order.
QList<int> Lista_Operacoes(const TOferta& oferta);

// Layout decisions of an operation.
bool Linha_CheckBox(int operacao, const QString& versaoBanco);
bool Mostra_NaoMovEstoque(int operacao, bool retornoSemVenda, bool direito20);
bool Mostra_DescontoLiquido(int operacao);
bool Mostra_Solicitante(int operacao);
bool Mostra_Entrega(int operacao);
bool Entrega_Acima(int operacao);
bool Mostra_CFOPItem(int operacao);
// Print copies: host parameter 211 for transfers, 1 otherwise.
int Vias_Impressao(int operacao, const QString& parametro211);

// Focus at the end of an operation change.
Foco Foco_AposTroca(int operacao, bool filialVisivel, bool opcaoFocavel);

}  // namespace OperacoesNota
