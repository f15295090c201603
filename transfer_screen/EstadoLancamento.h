#pragma once
// The state of one entry of the screen, apart from the widgets: the operation, the list position
// to go back to when a change is refused, the items, the flags the handlers share, the tax context,
// the returned sale, the note type to remember, and the entry's header, parties and handed-in data.
// The form holds one, writes what the user changes into it and asks it; the posting reads it; tests
// drive it without a window.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "documents/ListaItens.h"
#include "framework/TReg_DadosTeleEntrega.h"
#include "framework/TReg_DesdobraAux.h"
#include "framework/UtilDLL_Texto.h"
#include "tax/ProdutosDig.h"
#include "transfer_screen/CadastroClientes.h"
#include "transfer_screen/ConvenioEntregue.h"
#include "transfer_screen/DadosLancamento.h"
#include "transfer_screen/EmissorFiscal.h"
#include "transfer_screen/ModosInvocacao.h"
#include "transfer_screen/PartesLancamento.h"
#include "transfer_screen/RetornoEntregue.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/VinculosNota.h"

class TClass_BinTree;
struct TReg_CapaVenda;

class TEstadoLancamento {
public:
    TEstadoLancamento();
    ~TEstadoLancamento();

    // The operation is the tax context's: one value for the screen, the taxes and the posting.
    int Operacao() const { return ContextoTributacao.Operacao; }
    void SetOperacao(int operacao);
    int PosicaoAnterior() const { return posicaoAnterior_; }
    void SetPosicaoAnterior(int posicao) { posicaoAnterior_ = posicao; }

    // The entered lines, owned here, in entry order.
    int QtdeItens() const { return itens_.Qtde(); }
    const TProdutos_Dig& Item(int i) const { return itens_.Item(i); }
    // For the taxes of a line; its quantity and value change only through the list.
    TProdutos_Dig& Item(int i) { return itens_.Item(i); }
    // Every line, in list order, as the rules that go over all of them take them.
    std::vector<TProdutos_Dig*> Linhas();
    // The CFOP of each line in list order (0 for a line not yet taxed).
    QList<int> CFOPsItens() const;
    void Adicionar_Item(std::unique_ptr<TProdutos_Dig> item, const TMarcasItem& marcas = {});
    TListaItens& Itens() { return itens_; }
    const TListaItens& Itens() const { return itens_; }
    // Releases the lines and starts an empty list.
    void Free_CreatePtr();

    // The question asked before a change of operation with items entered; "" when none is asked.
    // Asking sets the flag that spares the next new entry the same question.
    QString Pergunta_TrocaOperacao();
    // The question of a new entry over items; "" when none is asked.
    QString Pergunta_NovaDigitacao() const;
    // A new entry: forgets what the entry kept for its note (the kept NF-e number, the complementary
    // texts, the agreement's coupons and links, an older lot's release). The posting date-time stays
    // until a posting resets it; the lines go with Free_CreatePtr.
    void Nova_Digitacao();
    // The question of the close guard; "" when the form closes without asking.
    QString Pergunta_Fechar(const TModoInvocacao& modo) const;

    // What the taxes of the lines read. The form writes what it shows (note type, the operation's
    // text, the branch's settings) as it changes; the operation, the posting date-time, the return
    // without a sale, the number of lines and the recipient are this state's own and kept here as
    // they change.
    TContextoTributacaoItem ContextoTributacao;
    // The item's CFOP list; the form's box shows it.
    TListaCFOP CFOPItem;
    // Observers are told after the operation or the return's link to its sale changed.
    void Observar(std::function<void()> observador) { observadores_.push_back(std::move(observador)); }

    bool SuprimePerguntaNovo = false;
    bool LimiteItensAtingido = false;
    bool& RetornoSemVenda = ContextoTributacao.RetornoSemVenda;
    bool PrimeiroItem = true;
    bool DigitacaoBloqueada = false;
    bool AtalhoRodando = false;
    // Set on show until an operation change loads the series; the first Enter loads them then,
    // with their message when SerieMensagem is set.
    bool SeriePendente = false;
    bool SerieMensagem = false;
    // Posting date-time of the entry, taken once from the server clock.
    QDateTime& DataHoraLancamento = ContextoTributacao.DataHoraLancamento;
    // The branch's pharmacist on duty, read at each new entry (0 when none): the controlled-drug
    // register entries of the note name him.
    std::int32_t Farmaceutico = 0;
    int Vias = 1;
    // The number typed for a note of a hand-written M1 series; 0 when none.
    int NumeroManuscrito = 0;
    QDateTime EmissaoManuscrita;
    // The NF-e number the entry's first posting attempt took, for every family of note: a second
    // attempt posts it again while it is still free. Only a new entry forgets it.
    TNFeReservada NFeReservada;
    QString PassoAtual;
    // The patient a re-emitted transfer's prescriptions name: the controlled-drug register takes it
    // in place of the customer's name. Empty otherwise.
    QString NomePacienteEntregue;
    // A supervisor released an older lot for this note: every later lot choice of the note says so.
    // The note's posting and a new entry end it.
    bool LiberouLoteAntigo = false;

    // The sale a customer return takes back: the header the context's keys name, kept once read (or
    // once the return chooser loaded it), so that the checks and the posting do not read it again.
    // "" read, "<.EOF.>" when the return names no sale, else the read's status.
    QString Ler_VendaRetornada(TReg_CapaVenda& capa);
    const TReg_CapaVenda* VendaRetornada() const { return vendaRetornada_.get(); }
    void Guardar_VendaRetornada(const TReg_CapaVenda& capa);
    void Esquecer_VendaRetornada();

    // The form's own INI file, "mrq415.ini" in the program folder.
    static QString ArquivoIni();
    // The note type (the context's TipoNota) is remembered for the next entry only while the user
    // may choose it: the form writes whether its box is enabled.
    bool TipoNotaEscolhivel = false;
    // Keeps the note type in "mrq415.ini" for the next entry, while it can be chosen.
    void Lembrar_TipoNota() const;

    // ---- The entry as the header, the party steps and the handed-in documents left it ----
    // The recipient of the note as the party steps set it; the taxes take its state in upper case.
    const QString& UFDestinatario() const { return ufDestinatario_; }
    const QString& InscricaoDestinatario() const { return ContextoTributacao.InscricaoDestinatario; }
    void Definir_Destinatario(const QString& uf, const QString& inscricao);
    void Definir_UFDestinatario(const QString& uf);
    // A customer return linked to a chosen sale (the return chooser's answer).
    void Definir_RetornoPorVenda(bool porVenda);
    QString CodigoFornecedor;
    QString CodigoVendedor;
    // Header parties: the message-once list, the loaded customer and the configured customer of
    // the destination branch.
    TPartesLancamento Partes;
    TClienteNota Cliente;
    // The NFC-e test run's answers: issue mode (26), payment split (27), availability (28).
    std::array<TReg_DesdobraAux, 3> HomologacaoNFCe{};
    bool DevolucaoCFOP = false;  // the run's items carry return CFOPs only
    TConvenioNota Convenio;
    int ConvenioConfigurado = -1;
    qint64 ClienteConfigurado = 0;
    // The carrier and cargo data of the note, as the carrier page last confirmed them.
    TReg_DadosTransportadora Transportadora;
    // The home-delivery data of the entry, as the delivery page last handed them back.
    TReg_DadosTeleEntrega TeleEntrega;
    // The document silo's pending kind of the posted note.
    std::uint8_t PendenciaSilo = 0;
    bool RetornoParcial = false;  // the chooser gave back only part of the sale
    // The fiscal document the checks chose for the note.
    TTipoDocumentoFiscal DocumentoFiscal = TTipoDocumentoFiscal::Papel;
    // Packing-list number of the transfer request handed in (line 931); read by the pre-entry.
    QString Romaneio;
    // The series and posting time of the note, and the complementary information typed for it.
    QString SerieNota = QStringLiteral("--");
    QString HoraLancamento;
    QString InfoComplTexto;
    QStringList InfoReemissao;  // lines "000" of a re-emission, posted with its note
    QString InfoECFsConvenio;
    // The agreement file's closed sales, settlement and printed-note item limit (-1: none given).
    std::shared_ptr<TClass_BinTree> NotasOrigem;
    ConvenioEntregue::TAcertoConvenio AcertoConvenio;
    int MaximoItensConvenio = -1;
    RetornoEntregue::TRetornoEntregue RetornoEntregue;
    std::int32_t VendedorPadraoRetorno = 0;
    QList<int> SequenciasVenda;            // sale sequence of each chosen item, item order
    TVinculosDigitados VinculosDigitados;  // line 003 of an agreement note: the coupons it closes
    // What the form gathers for the posting beyond this state, once its checks passed.
    TDadosLancamento Dados;
    // The note type an operation starts with, among those it offers: the one "mrq415.ini" remembers,
    // else the branch's default. Every choice of an operation takes it, the first on show included,
    // so that choosing the same operation again gives the same document. A remembered value that is
    // no number is reported once for the form (`tela`), through Mostra_Erro.
    int TipoNota_Inicial(const QList<int>& oferecidos, const QString& tela);

private:
    void avisar() const;

    int posicaoAnterior_ = 0;
    QString ufDestinatario_;
    std::vector<std::function<void()>> observadores_;
    TListaItens itens_;
    std::unique_ptr<TReg_CapaVenda> vendaRetornada_;
    bool tipoNotaInvalidoMostrado_ = false;
};
