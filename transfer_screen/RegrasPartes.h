#pragma once
// Rules of the header parties and of the modules the screen opens, apart from the widgets: the
// supplier of a losses note, the module of each top-bar button, the reply of the sale chooser of a
// customer return, and the background tiling of the item list.

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include "masterdata/uClass_Fornecedor.h"
#include "platform/host/HostRecords.h"
#include "transfer_screen/ServicosLancamento.h"

namespace RegrasPartes {

// "Fornecedor inativo" for a supplier whose cdf_situacao is not 0, else "".
QString Status_Fornecedor(const TReg_CPACDF& fornecedor);
// The header check of the supplier edit: in operation 2 the supplier needs a valid CNPJ or CPF and
// an address with its number. "" when it passes.
QString Validar_Fornecedor(int operacao, const TReg_CPACDF& fornecedor);

// Admission of a customer for the operation, in the order of the checks; "" when admitted.
// `balcao` is the counter customer's code (host parameter 37); `modoRetorno` a customer-return
// print mode; `automatico` any unattended mode (the header check is not made there).
QString Admitir_Cliente(int operacao, const TClienteNota& cliente, const QString& balcao, bool modoRetorno,
                        bool automatico);

// The header check of the barcode: the party and the CFOP a line needs before its product.
enum class TFocoCabecalho { Nenhum, Filial, Fornecedor, Cliente, CFOP };
struct TCabecalhoItens {
    int Operacao = 0;
    bool Automatico = false;       // unattended modes check nothing
    bool FilialVisivel = true;     // the destination list is shown (host parameter 53)
    int IndiceFilial = -1;         // selection of BoxFilial; 0 is the placeholder
    bool ParteConfirmada = false;  // the party edit holds the code of the party loaded
    bool ParteDigitada = false;    // the customer edit holds text
    bool TemCFOP = false;          // a per-item CFOP is chosen
    QString RotuloFornecedor;      // caption of the supplier label
};
struct TRecusaCabecalho {
    QString Mensagem;  // "" passes
    TFocoCabecalho Foco = TFocoCabecalho::Nenhum;
};
TRecusaCabecalho Validar_CabecalhoItens(const TCabecalhoItens& c);

// Where Enter leads from a header field once its own step has run.
enum class TAcaoEnter {
    Proximo,
    ReprocessarFilial,
    FocarBarra,
    FocarDesconto,
    FocarModalidade,
    FocarFrete,
    Processar
};
struct TCampoEnter {
    QString Nome;  // objectName of the field
    int Operacao = 0;
    bool Transportadora = false;  // the delivery is "Transportadora"
    bool FilialPendente = false;  // a destination change waits for Enter
    bool FreteEditavel = false;
    bool TemItens = false;
};
TAcaoEnter Acao_EnterCabecalho(const TCampoEnter& campo);

// Module of a top-bar button ("ovbCliente", "ovbTitulos", "ovbProdutos"); "" for any other.
QString Modulo_DoBotao(const QString& botao);

// The sale chooser's answer: nothing chosen, a return without a sale, or a chosen sale whose
// selection file the screen reads.
struct TRespostaRetorno {
    bool Escolhido = false;
    bool Avulsa = false;
    bool Parcial = false;
    QString ArquivoSelecao;
};
TRespostaRetorno Ler_RespostaRetorno(const TReg_RetornoModulo& retorno);

// Where the tiles of the background picture go over an area of the given size: from the start
// point, stepping by the picture's size until the area is covered. The start never lies right of
// 0, and lies at least 17 pixels down (the header of the list).
QList<QPoint> Ladrilhos_Fundo(QPoint inicio, QSize imagem, QSize area);

}  // namespace RegrasPartes
