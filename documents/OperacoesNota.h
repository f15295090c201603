#pragma once
// The fourteen operations of the screen and the decisions that follow from the chosen one: which
// are offered, caption and party page, which fields show, the check-box row and the focus. Plain
// rules; the form asks them and only shows the answer.

#include <QList>
#include <QString>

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

enum class Foco { BoxOpcao, BoxFilial, ovtMatricula, ovtBarra, BoxSerie, ovtFornecedor };
// Focus at the end of an operation change.
Foco Foco_AposTroca(int operacao, bool filialVisivel, bool opcaoFocavel);

}  // namespace OperacoesNota
