// Header parties and the modules the screen opens: the top-bar module buttons, the supplier of a
// losses note with its lookups, the sale chooser of a customer return, the complementary
// information (Ctrl+O) and the background picture of the item list.
#include "transfer_screen/ui/mrq415_partes.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>

#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/MMButton.h"
#include "controls/ui/UtilForm.h"
#include "documents/OperacoesNota.h"
#include "documents/RegrasNota.h"
#include "documents/uClass_Compra.h"
#include "fiscal/uClass_InfoComplNF.h"
#include "fiscal/ui/Info_Complementar.h"
#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilConsulta.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/uClass_Autorizacao.h"
#include "masterdata/uClass_CFOP.h"
#include "masterdata/uClass_Cidade.h"
#include "masterdata/uClass_Fornecedor.h"
#include "masterdata/uClass_Vendedor.h"
#include "platform/codec/Win1252.h"
#include "platform/host/HostRecords.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/EstadoLancamento.h"
#include "transfer_screen/ModosInvocacao.h"
#include "transfer_screen/PartesLancamento.h"
#include "transfer_screen/RegrasPartes.h"
#include "transfer_screen/ServicosLancamento.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/ui/FitaDetalheView.h"
#include "transfer_screen/ui/mrq415_antes.h"
#include "transfer_screen/ui/mrq415_areas.h"
#include "transfer_screen/ui/mrq415_carregadores.h"
#include "transfer_screen/ui/mrq415_controles.h"
#include "transfer_screen/ui/mrq415_convenio.h"
#include "transfer_screen/ui/mrq415_operacao.h"

namespace {

using P = ParametroHost;
namespace Op = OperacoesNota;
namespace Partes = RegrasPartes;

// Shared with the shortcut table (mrq415_teclas.cpp): a shortcut handler is running.
bool& atalhoRodando() {
    // A function-local static is created on the first call, so every caller, in this file or
    // through Atalho_Rodando, reaches the same single flag whatever order the files are
    // initialized in.
    static bool rodando = false;
    return rodando;
}

}  // namespace

// Returns the flag by reference: a caller that sets or clears it through the result changes what
// ovbClienteClick sees on its next call.
bool& Atalho_Rodando() {
    return atalhoRodando();
}

// The same list is handed to both Bloqueia_Form calls, so the window's controls are turned off
// while the sibling module runs and turned back on after it; the module's result is not used here.
void TPartesTela::Chamar_ModuloIrmao(const QString& modulo, const TReg_ParametrosModulo& copia) {
    QStringList desabilitados;
    Bloqueia_Form(&janela_, false, desabilitados);
    Abrir_ModuloIrmao(modulo, copia);
    Bloqueia_Form(&janela_, true, desabilitados);
}

// Guards against a second click while a shortcut handler runs. With the flag clear, the click
// takes it (meu true) and clears it at the end. With the flag set and estado_.AtalhoRodando false,
// the click is dropped. With both set, the click runs inside the running shortcut but leaves the
// flag for its owner to clear.
void TPartesTela::ovbClienteClick(TMMButton* botao) {
    bool& rodando = atalhoRodando();
    if (rodando && !estado_.AtalhoRodando) return;
    const bool meu = !rodando;
    rodando = true;
    // The module comes from the button's object name; an empty name means the button opens
    // nothing, so the third condition below stops the call.
    const QString modulo = Partes::Modulo_DoBotao(botao->objectName());
    if (forma_.Pode_ChamarOutroPrograma() && botao->isEnabled() && !modulo.isEmpty()) {
        Abrir_ModuloIrmao(modulo, parametros_);
        // The product module may have left the shared session inside a read.
        if (botao == botoes_.ovbProdutos && modo_.isNotModo_PrintNFRetornoCliente())
            Desfazer_TransacaoAberta();
    }
    if (meu) rodando = false;
}

// Ctrl+O: the complementary texts of the note, chosen among the definitions for the operation's
// CFOPs in the branch state. They are the ones the posting takes, so it does not ask again.
void TPartesTela::Abrir_InfoComplementar() {
    // The CFOP type of the operation, asked with an empty purpose; a non-empty status is shown and
    // nothing opens.
    std::uint8_t tipo = 0;
    QString status;
    a_.Operacao->Get_TipoCFOP_ByFinalidade(QString(), tipo, status);
    if (!status.isEmpty()) {
        Mensagem(0, status, 0, 0);
        return;
    }
    // The list holds only the one type read above; its status is checked after the EOF case is
    // turned into words.
    objetos_.CFOP->Carrega_ListaCFOP(TiposCFOP({tipo}), false, TTiposCFOP{}, true, false, status);
    // A user reads no "<.EOF.>": an empty list is said in words.
    if (status == QLatin1String("<.EOF.>"))
        status = QStringLiteral("Não foi encontrado nenhum CFOP cadastrado para esta operação.");
    if (!status.isEmpty()) {
        Mensagem(0, status, 0, 0);
        return;
    }
    // At most 255 characters of codes, and only whole ones: a cut code would match another CFOP.
    QString cfops;
    // Each record's CFOP is appended in list order; a failed read stops the whole step with its
    // message.
    for (int i = 0; i < objetos_.CFOP->Get_QtdeLista(); ++i) {
        TReg_SCFCFO registro;
        objetos_.CFOP->Get_Lista(i, registro, status);
        if (!status.isEmpty()) {
            Mensagem(0, status, 0, 0);
            return;
        }
        const QString codigo = QString::number(registro.CFOP);
        // Counts the comma too. With 250 characters already kept and a four-digit code, 250 + 1 +
        // 4 = 255 fits; a five-digit code gives 256 and the loop stops, skipping the rest of the
        // list even if later codes are shorter.
        if (cfops.size() + (cfops.isEmpty() ? 0 : 1) + codigo.size() > 255) break;
        if (!cfops.isEmpty()) cfops += u',';
        cfops += codigo;
    }
    // The filter passed to the complementary-information module: branch, fill type 2, the single
    // operation type, the kept CFOP codes, and long text only for an NFe note.
    TReg_Filtro_InfoComplNF filtro;
    filtro.Filial = parametros_.filial;
    filtro.TipoPreenchimento = 2;
    filtro.Operacoes.set(tipo);
    filtro.CFOPs = cfops;
    filtro.TextoLongo = forma_.Get_IndexTipoNota() == RegrasNota::NFe ? 1 : 0;
    // The texts already on the note are turned into entries so the module opens with them, and the
    // note's text is rebuilt from the same entries afterwards.
    std::vector<TReg_InfoComplNF> entradas = Entradas_InfoComplDigitadas(estado_.InfoComplTexto);
    TReg_RetornoModulo resultado;
    Criar_InfoCompl(parametros_, filtro, entradas, resultado);
    // Closed without F4, the texts chosen before stay.
    if (resultado.lancado == 1) estado_.InfoComplTexto = Texto_InfoComplDigitadas(entradas);
}

// Operation 2: the branch itself, found among the suppliers by its CNPJ, is the destination.
void TPartesTela::Preparar_FornecedorPerdas() {
    // The branch CNPJ comes from the host parameters; a failed lookup or a code of zero or less
    // leaves the supplier field as it was, without a message.
    TReg_CPACDF registro;
    QString status;
    objetos_.Fornecedor->Consulta_Fornecedor_byCNPJ(ParametrosHost::Texto(P::CNPJFilial), 2, registro, false,
                                                    status);
    if (!status.isEmpty() || registro.Codigo <= 0) return;
    // The code is written into the field and sent through the same Enter step as a typed code, so
    // lookup, display and validation stay in one place.
    paginas_.ovtFornecedor->setText(QString::number(registro.Codigo));
    ovtFornecedorEnter();
}

// The losses supplier field's Enter step; its result is not needed here.
void TPartesTela::ovtFornecedorEnter() {
    Entrar_Fornecedor(paginas_.ovtFornecedor);
}

// After the bonification supplier is accepted, the note number follows the last bonification
// sequence. With the last at 57, an empty or zero field (non-numeric text also reads as 0) becomes
// 57; a typed 40 stays 40.
void TPartesTela::ovtFornecedorBonificacaoEnter() {
    if (!Entrar_Fornecedor(paginas_.ovtFornecedorBonificacao)) return;
    const int ultima = objetos_.Compra->Get_SequenciaLcto(parametros_.filial, TOperacaoCompra::Bonificacao);
    const int digitada = paginas_.ovtNotaFiscal->text().trimmed().toInt();
    if (digitada == 0 || digitada == ultima) paginas_.ovtNotaFiscal->setText(QString::number(ultima));
}

// Accepts only a positive whole number; " 0042 " becomes 42 and is stored as "42" in
// estado_.CodigoFornecedor. Order: lookup (which also sets the destination), display, then the
// operation's supplier rule. Any false result leaves the screen for the operator to correct.
bool TPartesTela::Entrar_Fornecedor(QLineEdit* campo) {
    bool ok = false;
    const int codigo = campo->text().trimmed().toInt(&ok);
    if (!ok || codigo <= 0) {
        campo->setFocus();
        return false;
    }
    estado_.CodigoFornecedor = QString::number(codigo);
    QString status;
    const bool achou = Hit_Fornecedor(estado_.CodigoFornecedor, status);
    // EOF means no such supplier: the operator may open the supplier module, but false is still
    // returned, so a newly created supplier must be entered again.
    if (status == QLatin1String("<.EOF.>")) {
        if (Pergunta(QStringLiteral("Fornecedor não localizado, Deseja cadastrar?"),
                     QStringLiteral("Fornecedor não localizado"), false) == 'S' &&
            forma_.Pode_ChamarOutroPrograma())
            Abrir_ModuloIrmao(QStringLiteral("hoz405p"), parametros_);
        return false;
    }
    if (!status.isEmpty()) {
        Mensagem_Titulo(status, 0, QStringLiteral("Hit_Fornecedor"));
        return false;
    }
    // Hit_Fornecedor returns false with an empty status after it has already shown an exception,
    // so nothing is shown twice.
    if (!achou) return false;
    if (!Show_InfoFornecedor(status)) {
        estado_.CodigoFornecedor.clear();
        return false;
    }
    TReg_CPACDF registro;
    objetos_.Fornecedor->Get_Registro(registro);
    // The supplier's record is checked against the note's operation. In automatic mode a refusal
    // is not shown and the supplier stays.
    const QString recusa = Partes::Validar_Fornecedor(estado_.Operacao(), registro);
    if (!recusa.isEmpty() && !modo_.isModo_Automatico()) {
        Mensagem(0, recusa, 0, 0);
        paginas_.ovtFornecedor->clear();
        paginas_.ovtNomeFornecedor->clear();
        estado_.CodigoFornecedor.clear();
        campo->setFocus();
        return false;
    }
    return true;
}

// Reads the supplier, refuses it through the record's status rule, then sets the note's
// destination UF and registration and reapplies the nature of operation. A false result with an
// empty status means an exception was already shown.
bool TPartesTela::Hit_Fornecedor(const QString& codigo, QString& status) {
    status.clear();
    try {
        objetos_.Fornecedor->Consultar(codigo, true, false, true, status);
        if (!status.isEmpty()) return false;
        TReg_CPACDF registro;
        objetos_.Fornecedor->Get_Registro(registro);
        status = Partes::Status_Fornecedor(registro);
        if (!status.isEmpty()) return false;
        // The previous UF is captured before the destination changes, so
        // Aplicar_NaturezaDestinatario can compare the old and new states.
        const QString ufAnterior = estado_.UFDestinatario();
        estado_.Definir_Destinatario(registro.RegCidade.UF.toUpper(), registro.Inscricao);
        status = forma_.Aplicar_NaturezaDestinatario(ufAnterior, false);
        return status.isEmpty();
    } catch (const std::exception& e) {
        Mostra_Erro(janela_.objectName(), QString::fromUtf8(e.what()), QStringLiteral("Hit_Fornecedor"), e);
        status.clear();
        return false;
    }
}

// Page 1 of the operation book shows the losses supplier and page 2 the bonification one; on any
// other page no field is written, but the help context of the losses supplier field is reset in
// every case.
bool TPartesTela::Show_InfoFornecedor(QString& status) {
    status.clear();
    TReg_CPACDF registro;
    objetos_.Fornecedor->Get_Registro(registro);
    if (paginas_.BookOperacao->currentIndex() == 1) {
        paginas_.ovtFornecedor->setText(QString::number(registro.Codigo));
        paginas_.ovtNomeFornecedor->setText(registro.Razao);
    } else if (paginas_.BookOperacao->currentIndex() == 2) {
        paginas_.ovtFornecedorBonificacao->setText(QString::number(registro.Codigo));
        paginas_.ovtDFornecedorBonificacao->setText(registro.Razao);
    }
    SetHelpContext(paginas_.ovtFornecedor, 0);
    return true;
}

// Runs only for the barcode field: it gathers the header's state, lets the rules decide whether
// items may be typed, and focuses the control refused. An empty result means items may go on.
QString TPartesTela::ValidaDados(QWidget* campo, bool habilitar) {
    if (campo != linhaItem_.ovtBarra) return QString();
    const int operacao = estado_.Operacao();
    TReg_CPACDF fornecedor;
    objetos_.Fornecedor->Get_Registro(fornecedor);
    Partes::TCabecalhoItens c;
    c.Operacao = operacao;
    c.Automatico = modo_.isModo_Automatico();
    c.FilialVisivel = !cabecalho_.BoxFilial->isHidden();
    c.IndiceFilial = cabecalho_.BoxFilial->currentIndex();
    // A hidden CFOP box is not the operator's to fill (the posting checks ask it on the same terms).
    c.TemCFOP = linhaItem_.BoxCFOPItem->isHidden() || forma_.Get_CFOPItem_Selecionado() > 0;
    c.RotuloFornecedor = paginas_.lblFornecedor->text();
    // ParteDigitada looks only at the registration field, whatever the operation.
    c.ParteDigitada = !paginas_.ovtMatricula->text().trimmed().isEmpty();
    QLineEdit* parte = operacao == Op::SaidasPerdas ? paginas_.ovtFornecedor : paginas_.ovtMatricula;
    // A party counts as confirmed only while its field still shows the code loaded. If customer
    // 123 was looked up and the operator then types 124 without Enter, the party is not confirmed.
    c.ParteConfirmada =
        operacao == Op::SaidasPerdas
            ? fornecedor.Codigo > 0 && paginas_.ovtFornecedor->text().trimmed().toInt() == fornecedor.Codigo
            : estado_.Cliente.Encontrado &&
                  paginas_.ovtMatricula->text().trimmed() == estado_.Cliente.Matricula;
    const Partes::TRecusaCabecalho recusa = Partes::Validar_CabecalhoItens(c);
    switch (recusa.Foco) {
        case Partes::TFocoCabecalho::Filial:
            Foca_Controle(cabecalho_.BoxFilial);
            break;
        case Partes::TFocoCabecalho::Fornecedor:
        case Partes::TFocoCabecalho::Cliente:
            Foca_Controle(parte);
            break;
        case Partes::TFocoCabecalho::CFOP:
            Foca_Controle(linhaItem_.BoxCFOPItem);
            break;
        case Partes::TFocoCabecalho::Nenhum:
            break;
    }
    // In these four operations the party's field is on the operation page; once the header passes,
    // it is locked so the party cannot change under typed items.
    const bool parteNaPagina = operacao == Op::SaidasPerdas || operacao == Op::SaidasNaoEspecificadas ||
                               operacao == Op::SaidasFidelidade || operacao == Op::RetornoCliente;
    if (recusa.Mensagem.isEmpty() && habilitar && parteNaPagina && !c.Automatico)
        Habilita_Controle(parte, false, -1, QStringLiteral("NOCHANGE"));
    return recusa.Mensagem;
}

// Blank text does nothing. In homologation notes no customer is looked up and focus goes straight
// to the seller.
void TPartesTela::ovtMatriculaEnter() {
    const QString texto = paginas_.ovtMatricula->text().trimmed();
    if (texto.isEmpty()) return;
    const int operacao = estado_.Operacao();
    if (operacao == Op::HomologacaoNFe || operacao == Op::HomologacaoSAT) {
        SetHelpContext(paginas_.ovtMatricula, 0);
        paginas_.ovtVendedor->setFocus();
        return;
    }
    QString status;
    // Looks up by registration; the agreement argument is not used in this mode, and non-numeric
    // text reads as 0.
    const bool achou = Hit_Cliente(0, texto.toLongLong(), true, status);
    if (status == QLatin1String("<.EOF.>")) {
        if (Pergunta(QStringLiteral("Cliente não localizado. Cadastrar agora?"),
                     QStringLiteral("Não localizado"), false) == 'S' &&
            forma_.Pode_ChamarOutroPrograma())
            Abrir_ModuloIrmao(QStringLiteral("bej410p"), parametros_);
        return;
    }
    if (!status.isEmpty()) {
        Mensagem_Titulo(status, 0, QStringLiteral("Atenção"));
        return;
    }
    if (!achou) return;
    // The customer is shown only after admission; a display failure stops before the focus moves
    // on.
    const bool mostrou = Show_InfoCliente_(status);
    if (!status.isEmpty()) Mensagem_Titulo(status, 0, QStringLiteral("Show_InfoCliente"));
    if (!mostrou) return;
    SetHelpContext(paginas_.ovtMatricula, 0);
    paginas_.ovtVendedor->setFocus();
}

// Looks the customer up by registration (pesquisa) or by agreement and code, then lets the party
// rules admit it in the note's context. A registry that is not there gives a message instead of a
// lookup.
bool TPartesTela::Hit_Cliente(int convenio, qint64 codigo, bool pesquisa, QString& status) {
    status.clear();
    bool admitido = false;
    // The release callback handed to the party rules: Criar_Senha with the rule's type and text
    // and an empty password.
    const auto liberar = [this](int tipo, const QString& texto) {
        return Criar_Senha(tipo, texto, QString());
    };
    try {
        const std::shared_ptr<TCadastroClientes> clientes = Servicos_Lancamento().Clientes;
        if (!clientes) {
            status = Mensagem_NaoDisponivel(QStringLiteral("O cadastro de clientes"));
            return false;
        }
        const TClienteNota cliente = pesquisa ? clientes->PorMatricula(QString::number(codigo), parametros_)
                                              : clientes->PorChave(convenio, codigo);
        status = cliente.Status;
        if (status.isEmpty() && cliente.Encontrado) {
            TPartesLancamento::TContexto contexto;
            contexto.Operacao = estado_.Operacao();
            contexto.Balcao = config_.ClienteBalcao;
            contexto.ModoRetorno = modo_.isModo_PrintNFRetornoCliente();
            contexto.Automatico = modo_.isModo_Automatico();
            const auto admissao = estado_.Partes.Admitir(cliente, contexto, liberar);
            status = admissao.Status;
            admitido = admissao.Admitido;
        }
        // A copy, so the situation read from the registry stays available to compare with the
        // re-evaluated one.
        TClienteNota reavaliado = cliente;
        if (admitido && estado_.Operacao() == Op::SaidasNaoEspecificadas) {
            // The overdue check uses the posting's date when it is set, otherwise today's date.
            const QDate data = estado_.DataHoraLancamento.isValid() ? estado_.DataHoraLancamento.date()
                                                                    : QDate::currentDate();
            reavaliado.Situacao = clientes->ReavaliarAtraso(cliente, data);
            // Now overdue: the supervisor releases it (here also in the print modes).
            if (reavaliado.Situacao != cliente.Situacao && reavaliado.Situacao == 1)
                admitido = estado_.Partes.Liberar_Bloqueado(reavaliado, liberar);
        }
        if (admitido) {
            estado_.Cliente = reavaliado;
            const QString ufAnterior = estado_.UFDestinatario();
            // The destination UF comes from the customer's UF and the configured UF together; the
            // previous UF is kept first for the nature step below.
            estado_.Definir_Destinatario(TPartesLancamento::UF_Destinatario(cliente.UF, config_.UF),
                                         cliente.Inscricao);
            // A losses note always uses contributor type 0 in the tax context; other operations
            // take the customer's type.
            objetos_.TributacaoItem->Contexto.TipoContribuinte = static_cast<std::uint8_t>(
                estado_.Operacao() == Op::SaidasPerdas ? 0 : cliente.TipoContribuinte);
            status = forma_.Aplicar_NaturezaDestinatario(ufAnterior, true);
            admitido = status.isEmpty();
        }
    } catch (const std::exception& e) {
        Mostra_Erro(janela_.objectName(), QString::fromUtf8(e.what()), QStringLiteral("Hit_Cliente"), e);
        // The error is already shown, so the status is emptied and callers show nothing more.
        status.clear();
        admitido = false;
    }
    // Any refusal, failure or exception clears all four customer fields, so the screen never shows
    // a customer the note does not hold.
    if (!admitido) {
        for (QLineEdit* e :
             {paginas_.ovtMatricula, paginas_.ovtNomeCliente, paginas_.ovtConvenio, paginas_.ovtDconvenio})
            e->clear();
    }
    return admitido;
}

// A party's message on the message page of the complementary information, over the item list. An
// unattended run, which no one reads a window in, logs it through the box policy instead.
void TPartesTela::Mostrar_MensagemParte(int opcao, const QString& texto) {
    // Without the dialogue service, or in automatic mode, the text goes through the message box
    // with a title: the agreement's name for option 4, the customer's name otherwise.
    const auto& dialogo = Servicos_Lancamento().DesdobraAux;
    if (!dialogo || modo_.isModo_Automatico()) {
        Mensagem_Titulo(texto, 1, opcao == 4 ? estado_.Cliente.NomeConvenio : estado_.Cliente.Nome);
        return;
    }
    TReg_DesdobraAux e;
    // The record is initialized first so that fields not set here have their defaults.
    Init_Reg_DesdobraAux(e);
    e.Opcao = static_cast<std::uint8_t>(opcao);
    e.Texto = texto;
    // Positions the dialogue over the item list before it is shown.
    a_.Checagens->Posicionar_SobreLista(e);
    dialogo(e, parametros_);
}

// The loaded customer on the screen, with the agreement's and the customer's messages once per entry.
bool TPartesTela::Show_InfoCliente_(QString& status) {
    // Messages come first, then the fields; a thrown error is shown here and false returned, so
    // status is only ever emptied.
    status.clear();
    try {
        // The messages depend on the customer and on whether the screen runs in the Wyn450_Tov471
        // mode.
        for (const auto& m : estado_.Partes.Mensagens_Cliente(estado_.Cliente, modo_.isModo_Wyn450_Tov471()))
            Mostrar_MensagemParte(m.Opcao, m.Texto);
        const QString pontos =
            TPartesLancamento::Linha_Pontuacao(estado_.Operacao(), estado_.Cliente.Pontuacao);
        forma_.Show_MsgCliente(pontos);
        paginas_.ovtNomeCliente->setText(estado_.Cliente.Nome);
        paginas_.ovtMatricula->setText(estado_.Cliente.Matricula);
        paginas_.ovtNomeCliente->setToolTip(estado_.Cliente.Convenio + QStringLiteral(" - ") +
                                            estado_.Cliente.NomeConvenio);
        paginas_.ovtConvenio->setText(estado_.Cliente.Convenio);
        paginas_.ovtDconvenio->setText(estado_.Cliente.NomeConvenio);
        // Narrow read-only fields show the start of their text.
        for (QLineEdit* e : {paginas_.ovtNomeCliente, paginas_.ovtConvenio, paginas_.ovtDconvenio})
            e->setCursorPosition(0);
        // After a customer is loaded its name can be neither edited nor focused.
        paginas_.ovtNomeCliente->setReadOnly(true);
        paginas_.ovtNomeCliente->setFocusPolicy(Qt::NoFocus);
        return true;
    } catch (const std::exception& e) {
        Mostra_Erro(janela_.objectName(), QString::fromUtf8(e.what()), QStringLiteral("Show_InfoCliente_"),
                    e);
        return false;
    }
}

// The password library identifies the seller by its own password.
bool TPartesTela::Validar_Colaborador(int codigo) {
    // The code is copied into a 32-bit local for the call; an exception is shown and counts as a
    // refused password.
    try {
        TClass_Autorizacao autorizacao(4);
        std::int32_t colaborador = codigo;
        return autorizacao.Validar_Colaborador(ParametrosHost::FilialLogada(), true, colaborador, false,
                                               QString(), QString(), QString(), QString(), QString());
    } catch (const std::exception& e) {
        Mostra_Erro(janela_.objectName(), QString::fromUtf8(e.what()),
                    QStringLiteral("Validar_SenhaVendedor"), e);
        return false;
    }
}

// Returns false when the rules say to move on, leaving the key to the caller; otherwise the chosen
// action runs and the result says it was handled.
bool TPartesTela::Enter_Cabecalho(QWidget* campo) {
    if (!campo) return false;
    Partes::TCampoEnter c;
    c.Nome = campo->objectName();
    c.Operacao = estado_.Operacao();
    c.Transportadora = forma_.Get_TipoEntrega() == 3;
    // A branch box whose help context is 1 counts as a branch still to be processed.
    c.FilialPendente = HelpContext(cabecalho_.BoxFilial) == 1;
    c.FreteEditavel = !cabecalho_.ovtVlrFrete->isReadOnly();
    c.TemItens = estado_.QtdeItens() > 0;
    const Partes::TAcaoEnter acao = Partes::Acao_EnterCabecalho(c);
    if (acao == Partes::TAcaoEnter::Proximo) return false;
    // The action is captured by value so the closure can run later through Rodar_Atalho.
    const auto executar = [this, acao] {
        switch (acao) {
            case Partes::TAcaoEnter::ReprocessarFilial:
                forma_.BoxFilialChange();
                break;
            case Partes::TAcaoEnter::FocarBarra:
                linhaItem_.ovtBarra->setFocus();
                break;
            case Partes::TAcaoEnter::FocarDesconto:
                totais_.ovtDesconto->setFocus();
                break;
            case Partes::TAcaoEnter::FocarModalidade:
                cabecalho_.BoxModalidadeFrete->setFocus();
                break;
            case Partes::TAcaoEnter::FocarFrete:
                cabecalho_.ovtVlrFrete->setFocus();
                break;
            case Partes::TAcaoEnter::Processar:
                forma_.ovbProcessarClick();
                break;
            case Partes::TAcaoEnter::Proximo:
                break;
        }
    };
    // After a field's own step, which already runs as a shortcut.
    if (estado_.AtalhoRodando) {
        executar();
        return true;
    }
    return forma_.Rodar_Atalho(executar);
}

// Blank text does nothing; text whose number is zero, including non-numeric text, is refused with
// a message before any lookup.
void TPartesTela::ovtCodConvenioEnter() {
    const QString texto = paginas_.ovtCodConvenio->text().trimmed();
    if (texto.isEmpty()) return;
    if (texto.toLongLong() == 0) {
        Mensagem_Titulo(QStringLiteral("Informe um código de convênio para continuar!"), 0,
                        QStringLiteral("Consultar Convênio"));
        return;
    }
    QString status;
    if (!Hit_Convenio(texto, status)) {
        if (status == QLatin1String("<.EOF.>")) {
            if (Pergunta(QStringLiteral("Convênio não localizado ou inativo. Deseja cadastrar?"),
                         QStringLiteral("Convênio não localizado"), false) == 'S' &&
                forma_.Pode_ChamarOutroPrograma())
                Abrir_ModuloIrmao(QStringLiteral("bej419p"), parametros_);
        } else if (!status.isEmpty()) {
            Mensagem_Titulo(status, 0, QStringLiteral("Consultar Convênio"));
        }
        return;
    }
    // A found agreement is shown and typing moves to the barcode.
    a_.ConvenioEntregue->Show_InfoConvenio_();
    linhaItem_.ovtBarra->setFocus();
}

// The agreement of the code; in an agreement note it is the recipient.
bool TPartesTela::Hit_Convenio(const QString& codigo, QString& status) {
    // The agreement is stored on the note before the city step, so a city lookup that fails in an
    // agreement note still leaves it stored.
    status.clear();
    try {
        const std::shared_ptr<TCadastroClientes> clientes = Servicos_Lancamento().Clientes;
        if (!clientes) {
            status = Mensagem_NaoDisponivel(QStringLiteral("O cadastro de convênios"));
            return false;
        }
        const TConvenioNota convenio = clientes->Convenio(codigo);
        status = convenio.Status;
        if (!status.isEmpty()) return false;
        estado_.Convenio = convenio;
        if (estado_.Operacao() == Op::NotaConvenio) {
            // In an agreement note the agreement's city gives the destination UF, in capitals, and
            // the agreement's registration goes with it.
            objetos_.Cidade->Consultar(QString::number(convenio.Cidade), false, status);
            if (!status.isEmpty()) return false;
            TReg_CARCID cidade;
            objetos_.Cidade->Get_Registro(cidade);
            const QString ufAnterior = estado_.UFDestinatario();
            estado_.Definir_Destinatario(cidade.UF.toUpper(), convenio.Inscricao);
            status = forma_.Aplicar_NaturezaDestinatario(ufAnterior, false);
            if (!status.isEmpty()) return false;
        }
        return true;
    } catch (const std::exception& e) {
        Mostra_Erro(janela_.objectName(), QString::fromUtf8(e.what()), QStringLiteral("Hit_Convenio"), e);
        status.clear();
        return false;
    }
}

// The authorizing user's code comes back in a local that is not used; only the yes or no of the
// release is returned, and an exception counts as no.
bool TPartesTela::Criar_Senha(int tipoSenha, const QString& mensagem, const QString& senha) {
    try {
        TClass_Autorizacao autorizacao(4);
        std::int32_t autorizador = 0;
        return autorizacao.Validar_Liberacao(ParametrosHost::FilialLogada(), tipoSenha, mensagem, autorizador,
                                             senha);
    } catch (const std::exception& e) {
        Mostra_Erro(janela_.objectName(), QString::fromUtf8(e.what()), QStringLiteral("Criar_Senha"), e);
        return false;
    }
}

void TPartesTela::ovtMatriculaPesquisa() {
    // DigitacaoBloqueada is set while the search window is open, so a second call made meanwhile
    // returns here.
    if (paginas_.ovtMatricula->isReadOnly() || estado_.DigitacaoBloqueada) return;
    const std::shared_ptr<TCadastroClientes> clientes = Servicos_Lancamento().Clientes;
    if (!clientes) {
        a_.Operacao->Mostrar_NaoDisponivel(QStringLiteral("A pesquisa de clientes"));
        return;
    }
    estado_.DigitacaoBloqueada = true;
    const QString matricula = clientes->Pesquisar(parametros_);
    estado_.DigitacaoBloqueada = false;
    // A search closed without a choice changes nothing; a chosen registration goes through the
    // same Enter step as typing.
    if (matricula.isEmpty()) return;
    paginas_.ovtMatricula->setText(matricula);
    ovtMatriculaEnter();
}

// The seller typed or chosen: looked up (inactive ones only for the return of a sale), then shown.
void TPartesTela::ovtVendedorEnter() {
    // A read-only seller field skips the lookup and only moves on.
    if (!paginas_.ovtVendedor->isReadOnly()) {
        const QString texto = paginas_.ovtVendedor->text().trimmed();
        if (texto.isEmpty()) return;
        // Code 990 is refused before any lookup and the field is emptied.
        if (texto == QLatin1String("990")) {
            Mensagem(0,
                     QStringLiteral("O código \"%1\" é de uso interno ao Quorvel e não pode ser utilizado")
                         .arg(texto),
                     0, 0);
            paginas_.ovtVendedor->clear();
            return;
        }
        QString status;
        if (!Hit_Vendedor(texto, status)) {
            if (status == QLatin1String("<.EOF.>")) {
                if (Pergunta(QStringLiteral("Vendedor não localizado ou inativo. Deseja cadastrar?"),
                             QStringLiteral("Vendedor não localizado"), false) == 'S' &&
                    forma_.Pode_ChamarOutroPrograma())
                    Abrir_ModuloIrmao(QStringLiteral("bej418p"), parametros_);
            } else if (!status.isEmpty()) {
                Mensagem_Titulo(status, 0, QStringLiteral("Hit_Vendedor"));
            }
            return;
        }
        // The party rules decide from the configuration whether a password is needed; a non-empty
        // result is the refusal, and the seller is cleared from the fields, the note and the
        // loaded record.
        const QString senha =
            estado_.Partes.Validar_SenhaVendedor(config_.PedirSenhaVenda, texto.toInt(),
                                                 [this](int codigo) { return Validar_Colaborador(codigo); });
        if (!senha.isEmpty()) {
            paginas_.ovtVendedor->clear();
            paginas_.ovtDVendedor->clear();
            estado_.CodigoVendedor.clear();
            objetos_.Vendedor->Limpa_Registro();
            Mensagem(0, senha, 0, 0);
            return;
        }
        Show_InfoVendedor();
    }
    // A return that already holds items, for example three loaded from the sale, starts the
    // posting as soon as the seller is confirmed; otherwise focus goes to the first visible of
    // requester, delivery and barcode.
    if (estado_.Operacao() == Op::RetornoCliente && estado_.QtdeItens() > 0)
        forma_.ovbProcessarClick();
    else if (cabecalho_.ovtSolicitante->isVisible())
        cabecalho_.ovtSolicitante->setFocus();
    else if (cabecalho_.BoxEntrega->isVisible())
        cabecalho_.BoxEntrega->setFocus();
    else
        linhaItem_.ovtBarra->setFocus();
}

// The seller just read, in its fields, as the one the note's checks compare with.
void TPartesTela::Show_InfoVendedor() {
    // Both the field and estado_.CodigoVendedor take the code as the record holds it, not as it
    // was typed.
    TReg_CARVEN vendedor;
    objetos_.Vendedor->Get_Registro(vendedor);
    paginas_.ovtVendedor->setText(vendedor.Codigo);
    paginas_.ovtDVendedor->setText(vendedor.Nome);
    estado_.CodigoVendedor = vendedor.Codigo;
}

bool TPartesTela::Hit_Vendedor(const QString& codigo, QString& status) {
    status.clear();
    try {
        // Inactive sellers are accepted only for a customer return that has a sale.
        const bool inativos = estado_.Operacao() == Op::RetornoCliente && !estado_.RetornoSemVenda;
        objetos_.Vendedor->Consultar(codigo, inativos, QStringLiteral("CÓDIGO DO VENDEDOR"), status);
        return status.isEmpty();
    } catch (const std::exception& e) {
        Mostra_Erro(janela_.objectName(), QString::fromUtf8(e.what()), QStringLiteral("Hit_Vendedor"), e);
        status.clear();
        return false;
    }
}

// F2: the standard lookup of the field's party; a chosen code runs the field's Enter step.
void TPartesTela::Consultar_Parte(QLineEdit* campo) {
    // A read-only field opens no lookup. Any field that is neither the seller nor the agreement
    // looks up suppliers.
    if (campo->isReadOnly()) return;
    const quint8 tipo = campo == paginas_.ovtVendedor      ? TipoConsulta::kVendedores
                        : campo == paginas_.ovtCodConvenio ? TipoConsulta::kConvenios
                                                           : TipoConsulta::kFornecedores;
    TReg_EntradaConsultaPadrao entrada;
    Init_RetornoConsultaPadrao(entrada);
    entrada.modo = 2;
    TReg_RetornoConsultaPadrao retorno;
    Criar_Consulta_Geral(tipo, entrada, parametros_, QString(), QString(), 0, retorno);
    // A lookup closed without a choice leaves the field as it was.
    const QString codigo = CodigoConsulta(retorno);
    if (codigo.isEmpty()) return;
    campo->setText(codigo);
    if (campo == paginas_.ovtFornecedor) ovtFornecedorEnter();
    if (campo == paginas_.ovtFornecedorBonificacao) ovtFornecedorBonificacaoEnter();
    if (campo == paginas_.ovtVendedor) ovtVendedorEnter();
    if (campo == paginas_.ovtCodConvenio) ovtCodConvenioEnter();
}

// The sale chooser of a customer return ("nix427ep"): a chosen sale is loaded as the document to
// post; nothing chosen or a load that failed goes back to the transfer (the failure said); a return
// without a sale stays, with note type D1.
void TPartesTela::Processar_RetornoCliente(int operacao) {
    // The chooser opens only for a customer return, when the module's library is in the program
    // folder, and not in the return-print mode.
    const bool temModulo =
        operacao == Op::RetornoCliente &&
        QFile::exists(QDir(Host_PastaPrograma()).filePath(QStringLiteral("nix427ep.so"))) &&
        !modo_.isModo_PrintNFRetornoCliente();
    if (!temModulo) return;
    // Any earlier chosen sale is cleared before the chooser opens.
    a_.Carregadores->Limpar_RetornoVenda();
    TReg_ParametrosModulo copia = parametros_;
    // The module gets a copy of the parameters with this screen's name as its argument.
    copia.argumento.set("MRQ415");
    QStringList desabilitados;
    Bloqueia_Form(&janela_, false, desabilitados);
    const Partes::TRespostaRetorno resposta =
        Partes::Ler_RespostaRetorno(Abrir_ModuloIrmao(QStringLiteral("nix427ep"), copia));
    Bloqueia_Form(&janela_, true, desabilitados);
    // The partial flag is taken from the answer before the answer's kind is looked at.
    estado_.RetornoParcial = resposta.Parcial;
    if (cabecalho_.BoxTipoNota->count() > 1) cabecalho_.BoxTipoNota->setCurrentIndex(1);
    if (resposta.Avulsa) {
        estado_.RetornoSemVenda = true;
        return;
    }
    forma_.Show_BoxCFOPItem(true);
    // A chooser closed without a choice becomes the quiet close status, so it takes the same
    // clearing path as a failed load but shows no message.
    const QString status = resposta.Escolhido
                               ? a_.Carregadores->ProcessRetornoClienteByVenda(resposta.ArquivoSelecao)
                               : QStringLiteral("<.NO_MSG.CLOSE>");
    if (status.isEmpty()) return;
    // A load that stopped leaves neither items nor the sale behind.
    a_.Carregadores->Limpar_RetornoVenda();
    estado_.Free_CreatePtr();
    linhaItem_.ViewProdutos->clear();
    forma_.Calcular_Totais();
    if (status != QLatin1String("<.NO_MSG.CLOSE>")) Mensagem(0, status, 1, 0);
    // If the item limit was reached the screen stays in the customer return; otherwise it goes
    // back to the transfer.
    if (estado_.LimiteItensAtingido)
        forma_.SetFinalidadePrograma(Op::RetornoCliente);
    else
        forma_.SetFinalidadePrograma(Op::Transferencia);
}

// "icones/transparente.jpg" of the program folder, drawn under the item list.
void TPartesTela::Carregar_Fundo() {
    // When the file is missing the pixmap is null, the viewport fills its own background and
    // painting the background is skipped.
    const QString caminho = QDir(Host_PastaPrograma()).filePath(QStringLiteral("icones/transparente.jpg"));
    fundoLista_ = QFile::exists(caminho) ? QPixmap(caminho) : QPixmap();
    linhaItem_.ViewProdutos->viewport()->setAutoFillBackground(fundoLista_.isNull());
    // The window receives the viewport's events through its event filter.
    linhaItem_.ViewProdutos->viewport()->installEventFilter(&janela_);
    linhaItem_.ViewProdutos->viewport()->update();
}

// The list's client area holds its header (17 pixels), as the original list did; Qt's viewport
// starts below it, so the tiles are placed in client coordinates and drawn shifted up.
void TPartesTela::Pintar_FundoFitaDetalhe(QPainter& pintor, const QRect& area) {
    // With a header 20 pixels high and the first row at top 0, tiling starts at (0, 18) and each
    // tile is drawn 20 pixels higher; with no rows it starts at (0, 17).
    if (fundoLista_.isNull()) return;
    const int cabecalho = linhaItem_.ViewProdutos->horizontalHeader()->height();
    QPoint inicio(0, 17);
    if (const QRect r = linhaItem_.ViewProdutos->RetanguloLinha(0); r.isValid())
        inicio = QPoint(r.left(), r.top() + cabecalho - 2);
    // The client size adds the header height, so tiles also cover the strip under the header.
    const QSize cliente(area.width(), area.height() + cabecalho);
    for (const QPoint& p : Partes::Ladrilhos_Fundo(inicio, fundoLista_.size(), cliente))
        pintor.drawPixmap(p - QPoint(0, cabecalho), fundoLista_);
}
