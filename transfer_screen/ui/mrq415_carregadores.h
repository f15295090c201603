#pragma once
// The documents handed in by the unattended modes, over the form (mrq415_carregadores.cpp,
// mrq415_retornoarquivo.cpp, mrq415_retornovenda.cpp, mrq415_balanco.cpp): the loader of each mode,
// the customer-return file, the return chosen from its sale and the losses of a stock count.
#include <optional>

#include "transfer_screen/ui/mrq415.h"

struct TAreasTela;

class TCarregadoresTela {
public:
    TCarregadoresTela(TFMRQ415& form, TAreasTela& areas) : f_(form), a_(areas) {}

    // The file's line of a line of the note, and the lines of its lot entries in order.
    struct TOrigemItem {
        int Linha = 0;
        QList<int> Lotes;
    };

    // Enters the count's products as typed lines and leaves the note to the user's F4; "" loaded,
    // "<.NO_MSG.>" failed and shown, else the message.
    QString Carrega_Nota_Perdas_BalancoConfrontoTOV535();
    // The return chosen from a sale.
    QString ProcessRetornoClienteByVenda(const QString& arquivoSelecao);
    QString Carregar_VendaRetornada(const QString& chaveTexto);
    QString Entrar_ItemPreVenda(const TReg_ItemVenda& item, int sequenciaVenda, const QString& listaLotes);
    QString Mostrar_VendedorRetorno(std::int32_t vendedorPreVenda);
    void Entrar_ItemBalanco(const QString& codigo, std::int32_t quantidade);
    QString Carrega_Pre_Venda(qint64 numero);
    void Limpar_RetornoVenda();
    bool Rodar_Carregador();
    // The customer-return file.
    void Preparar_RetornoArquivo(const QList<DocumentoEntregue::TLinha>& linhas);
    void Bloquear_RetornoCarregado();
    QString Entrar_ItemDocumento(DocumentoEntregue::Carregador carregador, const QString& valor);
    QString Carregar_Documento(DocumentoEntregue::Carregador carregador);
    // The steps of Carregar_Documento.
    void Salvar_LogSolicitacao();
    void Ajustar_TipoNotaDocumento(DocumentoEntregue::Carregador carregador, const QString& nome);
    std::optional<QString> Aplicar_LinhasDocumento(DocumentoEntregue::Carregador carregador,
                                                   const QList<DocumentoEntregue::TLinha>& linhas,
                                                   QString& serie, QList<TOrigemItem>& origens,
                                                   int& linhaAtual);
    QString Concluir_Documento(DocumentoEntregue::Carregador carregador, const QString& serie,
                               const QList<TOrigemItem>& origens);
    QString Entrar_ItemRetorno(const RetornoEntregue::TItemRetorno& item);
    QString Conferir_LotesEntregues(const QList<TOrigemItem>& origens, bool exigirLotes);
    void Aplicar_LinhaDocumento(DocumentoEntregue::Carregador carregador,
                                const DocumentoEntregue::TLinha& linha, QString& serie, QString& status);
    void Bloquear_Navegacao();
    QString Aplicar_ParteReemissao(int codigo, const QString& valor);
    void Aplicar_LoteReemissao(const QString& valor);
    QString Selecionar_FilialDestino(const QString& valor);
    QString Aplicar_LinhaRetorno(const DocumentoEntregue::TLinha& linha, QString& serie);
    void Log_Solicitacao(const QString& linha);

private:
    TFMRQ415& f_;
    TAreasTela& a_;
};
