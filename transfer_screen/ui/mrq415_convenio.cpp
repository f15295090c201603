// The agreement payment note the billing module hands in ("PRINT_NF_CONVENIO"): the agreement is
// the recipient, each item enters through the item chain at the file's price with the discount
// its net total gives, the closed sales go into the origin-note table (the note's links and its
// complementary information read it) and the settlement values wait for the posting run.
#include "transfer_screen/ui/mrq415_convenio.h"

#include <QLineEdit>
#include <QWidget>

#include "controls/ui/CurrencyEdit.h"
#include "documents/NotaLancada.h"
#include "documents/OperacoesNota.h"
#include "documents/uClass_Venda.h"
#include "framework/Class_BinTree.h"
#include "framework/Currency.h"
#include "masterdata/RegistrosNota.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Lote.h"
#include "transfer_screen/CadeiaItem.h"
#include "transfer_screen/EstadoLancamento.h"
#include "transfer_screen/ModosInvocacao.h"
#include "transfer_screen/RetornoEntregue.h"
#include "transfer_screen/ui/mrq415_areas.h"
#include "transfer_screen/ui/mrq415_controles.h"
#include "transfer_screen/ui/mrq415_itens.h"
#include "transfer_screen/ui/mrq415_partes.h"

namespace {

// Fields of the origin-note table, in their order.
struct TCampoNotaOrigem {
    const char* Nome;
    int Tamanho;
    bool Chave;
};
constexpr TCampoNotaOrigem kCamposNotaOrigem[] = {{"FG origem Nota", 4, true}, {"Numero da Nota", 10, true},
                                                  {"Tipo da Nota", 2, true},   {"Serie da Nota", 3, true},
                                                  {"COO da Nota", 8, false},   {"Data de Emissao", 10, false},
                                                  {"Serie da ECF", 20, false}};

}  // namespace

// Cleared at the start of the load: the settlement, the item limit, the coupon text and the
// billing keys of an earlier file; a fresh origin-note table.
void TConvenioEntregueTela::Preparar_Convenio() {
    estado_.AcertoConvenio = ConvenioEntregue::TAcertoConvenio();
    estado_.MaximoItensConvenio = -1;
    estado_.InfoECFsConvenio.clear();
    estado_.VinculosDigitados.ChavesFaturamento.clear();
    estado_.VinculosDigitados.ChavesFaturamentoVinculo.clear();
    Criar_ArvoreNotasOrigem();
}

void TConvenioEntregueTela::Criar_ArvoreNotasOrigem() {
    auto arvore = std::make_shared<TClass_BinTree>();
    for (const TCampoNotaOrigem& c : kCamposNotaOrigem)
        arvore->Add_Campo(QString::fromUtf8(c.Nome), c.Tamanho,
                          c.Chave ? TClass_BinTree::CHAVE_TEXTO : TClass_BinTree::DADO_TEXTO);
    estado_.NotasOrigem = std::move(arvore);
    estado_.VinculosDigitados.NotasOrigem = estado_.NotasOrigem.get();
}

// Equal keys stay separate records: a sale billed twice is listed twice.
void TConvenioEntregueTela::Adicionar_NotaOrigem(const TReg_CapaVenda& capa) {
    TClass_BinTree& t = *estado_.NotasOrigem;
    t.Params({QString::number(capa.FG), QString::number(capa.Nota),
              QString::number(TClass_Venda::Get_NumTipo(capa.Operacao)), capa.Serie,
              QString::number(capa.COO), capa.DataEmissao.date().toString(QStringLiteral("dd/MM/yyyy")),
              capa.SerieECF});
    QString status;
    t.Inserir(status);
    if (!status.isEmpty()) throw Exception(status);
}

QString TConvenioEntregueTela::Aplicar_LinhaConvenio(const DocumentoEntregue::TLinha& linha, QString& serie) {
    switch (linha.Codigo) {
        case 1: {
            paginas_.ovtCodConvenio->setText(linha.Valor);
            QString st;
            if (!a_.Partes->Hit_Convenio(paginas_.ovtCodConvenio->text(), st))
                return DocumentoEntregue::Erro_Consulta(QStringLiteral("Erro consultando convênio: "), st,
                                                        QStringLiteral("Convênio ") + linha.Valor +
                                                            QStringLiteral(" não localizado ou inativo."));
            st = Show_InfoConvenio_();
            return st.isEmpty() ? QString() : QStringLiteral("Erro exibindo informações do convênio: ") + st;
        }
        case 2:
            return Entrar_ItemConvenio(ConvenioEntregue::Ler_Item(linha.Valor));
        case 3:
            estado_.InfoECFsConvenio = linha.Valor;
            return QString();
        case 4:
            if (const int maximo = ConvenioEntregue::Ler_MaximoItens(linha.Valor); maximo >= 0)
                estado_.MaximoItensConvenio = maximo;
            return QString();
        case 5:
            serie = linha.Valor;
            return QString();
        case 7: {
            TReg_CapaVenda capa;
            TClass_Venda::Decode_ChaveNotaConvenio(linha.Valor, capa);
            Adicionar_NotaOrigem(capa);
            return QString();
        }
        case 8:
            estado_.AcertoConvenio = ConvenioEntregue::Ler_Acerto(linha.Valor);
            return QString();
        case 9:
            estado_.VinculosDigitados.ChavesFaturamento << linha.Valor;
            return QString();
        case 10:
            estado_.VinculosDigitados.ChavesFaturamentoVinculo << linha.Valor;
            return QString();
        case 11:
            Adicionar_LoteEntregue(linha.Valor);
            return QString();
        default:
            return QString();
    }
}

void TConvenioEntregueTela::Marcar_Passo_InfoConvenio(QString& marca, int passo) {
    marca = QStringLiteral("*%1*").arg(passo);
}

// The loaded agreement on the screen, with its message once per entry. In the agreement print mode
// the message is not shown: nobody is there to read it.
QString TConvenioEntregueTela::Show_InfoConvenio_() {
    QString marca;
    try {
        Marcar_Passo_InfoConvenio(marca, 0);
        const QString chave = QStringLiteral("MOSTREIMSGCNV") + estado_.Convenio.Codigo;
        if (!estado_.Convenio.Mensagem.trimmed().isEmpty() && !modo_.isModo_PrintNFConvenio() &&
            !estado_.Partes.CTRL_MensagemProcessei(chave, true)) {
            Marcar_Passo_InfoConvenio(marca, 3);
            a_.Partes->Mostrar_MensagemParte(4, estado_.Convenio.Mensagem);
        }
        Marcar_Passo_InfoConvenio(marca, 4);
        paginas_.ovtCodConvenio->setText(estado_.Convenio.Codigo);
        paginas_.ovtDCodConvenio->setText(estado_.Convenio.Razao);
        return QString();
    } catch (const std::exception& e) {
        Mostra_Erro(janela_.objectName(), QString::fromUtf8(e.what()),
                    QStringLiteral("Show_InfoConvenio_") + marca, e);
        return QStringLiteral("<.NO_MSG.>");
    }
}

// The chain takes the discount as a percentage; the line then keeps the file's own amount, gross
// less net, to the cent, and the screen's discount adds it.
int TConvenioEntregueTela::Adicionar_ItemComDesconto(const DocumentoEntregue::TItemValores& item,
                                                     QString& status) {
    const Currency percentual = item.PercentualDesconto();
    bool ok = false;
    status = objetos_.Cadeia->IWant_AddToView(objetos_.Cadeia->Atual().Produto.CodBarra, item.Quantidade,
                                              percentual, item.Unitario, forma_.Valores_Digitados(), ok);
    if (!ok) return -1;
    const int linha = estado_.QtdeItens() - 1;
    TReg_InfoProduto& inserido = estado_.Item(linha).InfoProduto;
    inserido.Desconto = item.Desconto();
    inserido.PercDesconto = percentual;
    totais_.ovtDesconto->SetValue(totais_.ovtDesconto->ValorArmazenado() + item.Desconto());
    return linha;
}

// One item through the chain as if typed, with the file's own discount.
QString TConvenioEntregueTela::Entrar_ItemConvenio(const ConvenioEntregue::TItemConvenio& item) {
    QString st = Consultar_ProdutoEntregue(item.Produto);
    if (!st.isEmpty()) return st;
    bool ok = false;
    st = objetos_.Cadeia->IWant_ProcQtde(item.Quantidade, 999999, ok);
    if (!ok) return QStringLiteral("Erro processando qtde: ") + st;
    st = objetos_.Cadeia->IWant_ProcUnitario(item.Quantidade, item.Unitario, ok);
    if (!ok) return st == CadeiaItem::kNoMsgClose ? st : QStringLiteral("Erro processando unitário: ") + st;
    const int linha = Adicionar_ItemComDesconto(item, st);
    if (linha < 0) return QStringLiteral("Erro adicionando fita detalhe: ") + st;
    a_.Itens->Mostrar_Linha(linha, true);
    forma_.Calcular_Totais();
    a_.Itens->Limpar_CamposItem();
    return QString();
}

QString TConvenioEntregueTela::Consultar_ProdutoEntregue(const QString& codigo, Currency* unitario,
                                                         const QString& erroInfo) {
    bool encontrado = false;
    QString st = objetos_.Cadeia->Hit_Produto(codigo, encontrado, false);
    if (!st.isEmpty() || !encontrado)
        return DocumentoEntregue::Erro_Consulta(
            QStringLiteral("Erro consultando produto: "), st,
            QStringLiteral("Produto ") + codigo + QStringLiteral(" não localizado no Sistema."));
    Currency valor;
    st = objetos_.Cadeia->Show_InfoProduto(valor);
    if (!st.isEmpty()) return erroInfo + st;
    if (unitario) *unitario = valor;
    return QString();
}

// Lot 1-20, expiry 21-30, quantity 31-35, registry 36-55 (digits), manufacture 56-65.
void TConvenioEntregueTela::Adicionar_LoteEntregue(const QString& valor) {
    if (estado_.Itens().Vazia())
        throw DocumentoEntregue::EArquivoIlegivel(
            QStringLiteral("Erro ao adicionar informação de Lote, ponteiro de item nulo"));
    const RetornoEntregue::TLoteRetorno l = RetornoEntregue::Ler_Lote(valor);
    const int ultimo = estado_.QtdeItens() - 1;
    QString lotes = estado_.Item(ultimo).InfoProduto.Lotes;
    TClass_Lote::Add_LoteToString(lotes, l.Lote, l.Fabricacao, l.Validade, l.Quantidade, l.Registro, false);
    estado_.Itens().Definir_Lotes(ultimo, lotes);
}

void TConvenioEntregueTela::Preencher_NotaConvenio(TNotaLancada& n) const {
    if (n.Operacao != OperacoesNota::NotaConvenio) return;
    n.ValoresConvenio = estado_.AcertoConvenio.Valores;
    n.EmissaoInicialConvenio = estado_.AcertoConvenio.EmissaoInicial;
    n.EmissaoFinalConvenio = estado_.AcertoConvenio.EmissaoFinal;
    // The table of this entry: a new entry lets go of it.
    n.NotasConvenio = estado_.VinculosDigitados.NotasOrigem;
}
