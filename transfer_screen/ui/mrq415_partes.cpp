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
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/RegrasPartes.h"
#include "transfer_screen/ServicosLancamento.h"
#include "transfer_screen/TributacaoItem.h"
#include "transfer_screen/ui/FitaDetalheView.h"
#include "transfer_screen/ui/mrq415.h"
#include "transfer_screen/ui/mrq415_antes.h"
#include "transfer_screen/ui/mrq415_areas.h"
#include "transfer_screen/ui/mrq415_carregadores.h"
#include "transfer_screen/ui/mrq415_convenio.h"
#include "transfer_screen/ui/mrq415_operacao.h"

namespace {

using P = ParametroHost;
namespace Op = OperacoesNota;
namespace Partes = RegrasPartes;

// Shared with the shortcut table (mrq415_teclas.cpp): a shortcut handler is running.
bool& atalhoRodando() {
    static bool rodando = false;
    return rodando;
}

}  // namespace

bool& Atalho_Rodando() {
    return atalhoRodando();
}

void TPartesTela::Chamar_ModuloIrmao(const QString& modulo, const TReg_ParametrosModulo& copia) {
    QStringList desabilitados;
    Bloqueia_Form(&f_, false, desabilitados);
    Abrir_ModuloIrmao(modulo, copia);
    Bloqueia_Form(&f_, true, desabilitados);
}

void TPartesTela::ovbClienteClick(TMMButton* botao) {
    bool& rodando = atalhoRodando();
    if (rodando && !f_.estado_.AtalhoRodando) return;
    const bool meu = !rodando;
    rodando = true;
    const QString modulo = Partes::Modulo_DoBotao(botao->objectName());
    if (f_.Pode_ChamarOutroPrograma() && botao->isEnabled() && !modulo.isEmpty()) {
        Abrir_ModuloIrmao(modulo, f_.parametros_);
        // The product module may have left the shared session inside a read.
        if (botao == f_.botoes_.ovbProdutos && f_.modo_.isNotModo_PrintNFRetornoCliente())
            Desfazer_TransacaoAberta();
    }
    if (meu) rodando = false;
}

// Ctrl+O: the complementary texts of the note, chosen among the definitions for the operation's
// CFOPs in the branch state. They are the ones the posting takes, so it does not ask again.
void TPartesTela::Abrir_InfoComplementar() {
    std::uint8_t tipo = 0;
    QString status;
    a_.Operacao->Get_TipoCFOP_ByFinalidade(QString(), tipo, status);
    if (!status.isEmpty()) {
        Mensagem(0, status, 0, 0);
        return;
    }
    f_.objetos_.CFOP->Carrega_ListaCFOP(TiposCFOP({tipo}), false, TTiposCFOP{}, true, false, status);
    // A user reads no "<.EOF.>": an empty list is said in words.
    if (status == QLatin1String("<.EOF.>"))
        status = QStringLiteral("Não foi encontrado nenhum CFOP cadastrado para esta operação.");
    if (!status.isEmpty()) {
        Mensagem(0, status, 0, 0);
        return;
    }
    // At most 255 characters of codes, and only whole ones: a cut code would match another CFOP.
    QString cfops;
    for (int i = 0; i < f_.objetos_.CFOP->Get_QtdeLista(); ++i) {
        TReg_SCFCFO registro;
        f_.objetos_.CFOP->Get_Lista(i, registro, status);
        if (!status.isEmpty()) {
            Mensagem(0, status, 0, 0);
            return;
        }
        const QString codigo = QString::number(registro.CFOP);
        if (cfops.size() + (cfops.isEmpty() ? 0 : 1) + codigo.size() > 255) break;
        if (!cfops.isEmpty()) cfops += u',';
        cfops += codigo;
    }
    TReg_Filtro_InfoComplNF filtro;
    filtro.Filial = f_.parametros_.filial;
    filtro.TipoPreenchimento = 2;
    filtro.Operacoes.set(tipo);
    filtro.CFOPs = cfops;
    filtro.TextoLongo = f_.Get_IndexTipoNota() == RegrasNota::NFe ? 1 : 0;
    std::vector<TReg_InfoComplNF> entradas = Entradas_InfoComplDigitadas(f_.estado_.InfoComplTexto);
    TReg_RetornoModulo resultado;
    Criar_InfoCompl(f_.parametros_, filtro, entradas, resultado);
    // Closed without F4, the texts chosen before stay.
    if (resultado.lancado == 1) f_.estado_.InfoComplTexto = Texto_InfoComplDigitadas(entradas);
}

// Operation 2: the branch itself, found among the suppliers by its CNPJ, is the destination.
void TPartesTela::Preparar_FornecedorPerdas() {
    TReg_CPACDF registro;
    QString status;
    f_.objetos_.Fornecedor->Consulta_Fornecedor_byCNPJ(ParametrosHost::Texto(P::CNPJFilial), 2, registro,
                                                       false, status);
    if (!status.isEmpty() || registro.Codigo <= 0) return;
    f_.paginas_.ovtFornecedor->setText(QString::number(registro.Codigo));
    ovtFornecedorEnter();
}

void TPartesTela::ovtFornecedorEnter() {
    Entrar_Fornecedor(f_.paginas_.ovtFornecedor);
}

void TPartesTela::ovtFornecedorBonificacaoEnter() {
    if (!Entrar_Fornecedor(f_.paginas_.ovtFornecedorBonificacao)) return;
    const int ultima =
        f_.objetos_.Compra->Get_SequenciaLcto(f_.parametros_.filial, TOperacaoCompra::Bonificacao);
    const int digitada = f_.paginas_.ovtNotaFiscal->text().trimmed().toInt();
    if (digitada == 0 || digitada == ultima) f_.paginas_.ovtNotaFiscal->setText(QString::number(ultima));
}

bool TPartesTela::Entrar_Fornecedor(QLineEdit* campo) {
    bool ok = false;
    const int codigo = campo->text().trimmed().toInt(&ok);
    if (!ok || codigo <= 0) {
        campo->setFocus();
        return false;
    }
    f_.estado_.CodigoFornecedor = QString::number(codigo);
    QString status;
    const bool achou = Hit_Fornecedor(f_.estado_.CodigoFornecedor, status);
    if (status == QLatin1String("<.EOF.>")) {
        if (Pergunta(QStringLiteral("Fornecedor não localizado, Deseja cadastrar?"),
                     QStringLiteral("Fornecedor não localizado"), false) == 'S' &&
            f_.Pode_ChamarOutroPrograma())
            Abrir_ModuloIrmao(QStringLiteral("hoz405p"), f_.parametros_);
        return false;
    }
    if (!status.isEmpty()) {
        Mensagem_Titulo(status, 0, QStringLiteral("Hit_Fornecedor"));
        return false;
    }
    if (!achou) return false;
    if (!Show_InfoFornecedor(status)) {
        f_.estado_.CodigoFornecedor.clear();
        return false;
    }
    TReg_CPACDF registro;
    f_.objetos_.Fornecedor->Get_Registro(registro);
    const QString recusa = Partes::Validar_Fornecedor(f_.estado_.Operacao(), registro);
    if (!recusa.isEmpty() && !f_.modo_.isModo_Automatico()) {
        Mensagem(0, recusa, 0, 0);
        f_.paginas_.ovtFornecedor->clear();
        f_.paginas_.ovtNomeFornecedor->clear();
        f_.estado_.CodigoFornecedor.clear();
        campo->setFocus();
        return false;
    }
    return true;
}

bool TPartesTela::Hit_Fornecedor(const QString& codigo, QString& status) {
    status.clear();
    try {
        f_.objetos_.Fornecedor->Consultar(codigo, true, false, true, status);
        if (!status.isEmpty()) return false;
        TReg_CPACDF registro;
        f_.objetos_.Fornecedor->Get_Registro(registro);
        status = Partes::Status_Fornecedor(registro);
        if (!status.isEmpty()) return false;
        const QString ufAnterior = f_.estado_.UFDestinatario;
        f_.estado_.UFDestinatario = registro.RegCidade.UF.toUpper();
        f_.estado_.InscricaoDestinatario = registro.Inscricao;
        status = f_.Aplicar_NaturezaDestinatario(ufAnterior, false);
        return status.isEmpty();
    } catch (const std::exception& e) {
        Mostra_Erro(f_.objectName(), QString::fromUtf8(e.what()), QStringLiteral("Hit_Fornecedor"), e);
        status.clear();
        return false;
    }
}

bool TPartesTela::Show_InfoFornecedor(QString& status) {
    status.clear();
    TReg_CPACDF registro;
    f_.objetos_.Fornecedor->Get_Registro(registro);
    if (f_.paginas_.BookOperacao->currentIndex() == 1) {
        f_.paginas_.ovtFornecedor->setText(QString::number(registro.Codigo));
        f_.paginas_.ovtNomeFornecedor->setText(registro.Razao);
    } else if (f_.paginas_.BookOperacao->currentIndex() == 2) {
        f_.paginas_.ovtFornecedorBonificacao->setText(QString::number(registro.Codigo));
        f_.paginas_.ovtDFornecedorBonificacao->setText(registro.Razao);
    }
    SetHelpContext(f_.paginas_.ovtFornecedor, 0);
    return true;
}

QString TPartesTela::ValidaDados(QWidget* campo, bool habilitar) {
    if (campo != f_.linhaItem_.ovtBarra) return QString();
    const int operacao = f_.estado_.Operacao();
    TReg_CPACDF fornecedor;
    f_.objetos_.Fornecedor->Get_Registro(fornecedor);
    Partes::TCabecalhoItens c;
    c.Operacao = operacao;
    c.Automatico = f_.modo_.isModo_Automatico();
    c.FilialVisivel = !f_.cabecalho_.BoxFilial->isHidden();
    c.IndiceFilial = f_.cabecalho_.BoxFilial->currentIndex();
    // A hidden CFOP box is not the operator's to fill (the posting checks ask it on the same terms).
    c.TemCFOP = f_.linhaItem_.BoxCFOPItem->isHidden() || f_.Get_CFOPItem_Selecionado() > 0;
    c.RotuloFornecedor = f_.paginas_.lblFornecedor->text();
    c.ParteDigitada = !f_.paginas_.ovtMatricula->text().trimmed().isEmpty();
    QLineEdit* parte = operacao == Op::SaidasPerdas ? f_.paginas_.ovtFornecedor : f_.paginas_.ovtMatricula;
    c.ParteConfirmada = operacao == Op::SaidasPerdas
                            ? fornecedor.Codigo > 0 &&
                                  f_.paginas_.ovtFornecedor->text().trimmed().toInt() == fornecedor.Codigo
                            : f_.estado_.Cliente.Encontrado &&
                                  f_.paginas_.ovtMatricula->text().trimmed() == f_.estado_.Cliente.Matricula;
    const Partes::TRecusaCabecalho recusa = Partes::Validar_CabecalhoItens(c);
    switch (recusa.Foco) {
        case Partes::TFocoCabecalho::Filial:
            Foca_Controle(f_.cabecalho_.BoxFilial);
            break;
        case Partes::TFocoCabecalho::Fornecedor:
        case Partes::TFocoCabecalho::Cliente:
            Foca_Controle(parte);
            break;
        case Partes::TFocoCabecalho::CFOP:
            Foca_Controle(f_.linhaItem_.BoxCFOPItem);
            break;
        case Partes::TFocoCabecalho::Nenhum:
            break;
    }
    const bool parteNaPagina = operacao == Op::SaidasPerdas || operacao == Op::SaidasNaoEspecificadas ||
                               operacao == Op::SaidasFidelidade || operacao == Op::RetornoCliente;
    if (recusa.Mensagem.isEmpty() && habilitar && parteNaPagina && !c.Automatico)
        Habilita_Controle(parte, false, -1, QStringLiteral("NOCHANGE"));
    return recusa.Mensagem;
}

void TPartesTela::ovtMatriculaEnter() {
    const QString texto = f_.paginas_.ovtMatricula->text().trimmed();
    if (texto.isEmpty()) return;
    const int operacao = f_.estado_.Operacao();
    if (operacao == Op::HomologacaoNFe || operacao == Op::HomologacaoSAT) {
        SetHelpContext(f_.paginas_.ovtMatricula, 0);
        f_.paginas_.ovtVendedor->setFocus();
        return;
    }
    QString status;
    const bool achou = Hit_Cliente(0, texto.toLongLong(), true, status);
    if (status == QLatin1String("<.EOF.>")) {
        if (Pergunta(QStringLiteral("Cliente não localizado. Cadastrar agora?"),
                     QStringLiteral("Não localizado"), false) == 'S' &&
            f_.Pode_ChamarOutroPrograma())
            Abrir_ModuloIrmao(QStringLiteral("bej410p"), f_.parametros_);
        return;
    }
    if (!status.isEmpty()) {
        Mensagem_Titulo(status, 0, QStringLiteral("Atenção"));
        return;
    }
    if (!achou) return;
    const bool mostrou = Show_InfoCliente_(status);
    if (!status.isEmpty()) Mensagem_Titulo(status, 0, QStringLiteral("Show_InfoCliente"));
    if (!mostrou) return;
    SetHelpContext(f_.paginas_.ovtMatricula, 0);
    f_.paginas_.ovtVendedor->setFocus();
}

bool TPartesTela::Hit_Cliente(int convenio, qint64 codigo, bool pesquisa, QString& status) {
    status.clear();
    bool admitido = false;
    const auto liberar = [this](int tipo, const QString& texto) {
        return Criar_Senha(tipo, texto, QString());
    };
    try {
        const std::shared_ptr<TCadastroClientes> clientes = Servicos_Lancamento().Clientes;
        if (!clientes) {
            status = Mensagem_NaoDisponivel(QStringLiteral("O cadastro de clientes"));
            return false;
        }
        const TClienteNota cliente = pesquisa
                                         ? clientes->PorMatricula(QString::number(codigo), f_.parametros_)
                                         : clientes->PorChave(convenio, codigo);
        status = cliente.Status;
        if (status.isEmpty() && cliente.Encontrado) {
            TPartesLancamento::TContexto contexto;
            contexto.Operacao = f_.estado_.Operacao();
            contexto.Balcao = f_.config_.ClienteBalcao;
            contexto.ModoRetorno = f_.modo_.isModo_PrintNFRetornoCliente();
            contexto.Automatico = f_.modo_.isModo_Automatico();
            const auto admissao = f_.estado_.Partes.Admitir(cliente, contexto, liberar);
            status = admissao.Status;
            admitido = admissao.Admitido;
        }
        TClienteNota reavaliado = cliente;
        if (admitido && f_.estado_.Operacao() == Op::SaidasNaoEspecificadas) {
            const QDate data = f_.estado_.DataHoraLancamento.isValid() ? f_.estado_.DataHoraLancamento.date()
                                                                       : QDate::currentDate();
            reavaliado.Situacao = clientes->ReavaliarAtraso(cliente, data);
            // Now overdue: the supervisor releases it (here also in the print modes).
            if (reavaliado.Situacao != cliente.Situacao && reavaliado.Situacao == 1)
                admitido = f_.estado_.Partes.Liberar_Bloqueado(reavaliado, liberar);
        }
        if (admitido) {
            f_.estado_.Cliente = reavaliado;
            const QString ufAnterior = f_.estado_.UFDestinatario;
            f_.estado_.InscricaoDestinatario = cliente.Inscricao;
            f_.estado_.UFDestinatario = TPartesLancamento::UF_Destinatario(cliente.UF, f_.config_.UF);
            f_.objetos_.TributacaoItem->Contexto.TipoContribuinte = static_cast<std::uint8_t>(
                f_.estado_.Operacao() == Op::SaidasPerdas ? 0 : cliente.TipoContribuinte);
            status = f_.Aplicar_NaturezaDestinatario(ufAnterior, true);
            admitido = status.isEmpty();
        }
    } catch (const std::exception& e) {
        Mostra_Erro(f_.objectName(), QString::fromUtf8(e.what()), QStringLiteral("Hit_Cliente"), e);
        status.clear();
        admitido = false;
    }
    if (!admitido) {
        for (QLineEdit* e : {f_.paginas_.ovtMatricula, f_.paginas_.ovtNomeCliente, f_.paginas_.ovtConvenio,
                             f_.paginas_.ovtDconvenio})
            e->clear();
    }
    return admitido;
}

// A party's message on the message page of the complementary information, over the item list. An
// unattended run, which no one reads a window in, logs it through the box policy instead.
void TPartesTela::Mostrar_MensagemParte(int opcao, const QString& texto) {
    const auto& dialogo = Servicos_Lancamento().DesdobraAux;
    if (!dialogo || f_.modo_.isModo_Automatico()) {
        Mensagem_Titulo(texto, 1, opcao == 4 ? f_.estado_.Cliente.NomeConvenio : f_.estado_.Cliente.Nome);
        return;
    }
    TReg_DesdobraAux e;
    Init_Reg_DesdobraAux(e);
    e.Opcao = static_cast<std::uint8_t>(opcao);
    e.Texto = texto;
    a_.Checagens->Posicionar_SobreLista(e);
    dialogo(e, f_.parametros_);
}

// The loaded customer on the screen, with the agreement's and the customer's messages once per entry.
bool TPartesTela::Show_InfoCliente_(QString& status) {
    status.clear();
    try {
        for (const auto& m :
             f_.estado_.Partes.Mensagens_Cliente(f_.estado_.Cliente, f_.modo_.isModo_Wyn450_Tov471()))
            Mostrar_MensagemParte(m.Opcao, m.Texto);
        const QString pontos =
            TPartesLancamento::Linha_Pontuacao(f_.estado_.Operacao(), f_.estado_.Cliente.Pontuacao);
        f_.Show_MsgCliente(pontos);
        f_.paginas_.ovtNomeCliente->setText(f_.estado_.Cliente.Nome);
        f_.paginas_.ovtMatricula->setText(f_.estado_.Cliente.Matricula);
        f_.paginas_.ovtNomeCliente->setToolTip(f_.estado_.Cliente.Convenio + QStringLiteral(" - ") +
                                               f_.estado_.Cliente.NomeConvenio);
        f_.paginas_.ovtConvenio->setText(f_.estado_.Cliente.Convenio);
        f_.paginas_.ovtDconvenio->setText(f_.estado_.Cliente.NomeConvenio);
        // Narrow read-only fields show the start of their text.
        for (QLineEdit* e : {f_.paginas_.ovtNomeCliente, f_.paginas_.ovtConvenio, f_.paginas_.ovtDconvenio})
            e->setCursorPosition(0);
        f_.paginas_.ovtNomeCliente->setReadOnly(true);
        f_.paginas_.ovtNomeCliente->setFocusPolicy(Qt::NoFocus);
        return true;
    } catch (const std::exception& e) {
        Mostra_Erro(f_.objectName(), QString::fromUtf8(e.what()), QStringLiteral("Show_InfoCliente_"), e);
        return false;
    }
}

// The password library identifies the seller by its own password.
bool TPartesTela::Validar_Colaborador(int codigo) {
    try {
        TClass_Autorizacao autorizacao(4);
        std::int32_t colaborador = codigo;
        return autorizacao.Validar_Colaborador(ParametrosHost::FilialLogada(), true, colaborador, false,
                                               QString(), QString(), QString(), QString(), QString());
    } catch (const std::exception& e) {
        Mostra_Erro(f_.objectName(), QString::fromUtf8(e.what()), QStringLiteral("Validar_SenhaVendedor"), e);
        return false;
    }
}

bool TPartesTela::Enter_Cabecalho(QWidget* campo) {
    if (!campo) return false;
    Partes::TCampoEnter c;
    c.Nome = campo->objectName();
    c.Operacao = f_.estado_.Operacao();
    c.Transportadora = f_.Get_TipoEntrega() == 3;
    c.FilialPendente = HelpContext(f_.cabecalho_.BoxFilial) == 1;
    c.FreteEditavel = !f_.cabecalho_.ovtVlrFrete->isReadOnly();
    c.TemItens = f_.estado_.QtdeItens() > 0;
    const Partes::TAcaoEnter acao = Partes::Acao_EnterCabecalho(c);
    if (acao == Partes::TAcaoEnter::Proximo) return false;
    const auto executar = [this, acao] {
        switch (acao) {
            case Partes::TAcaoEnter::ReprocessarFilial:
                f_.BoxFilialChange();
                break;
            case Partes::TAcaoEnter::FocarBarra:
                f_.linhaItem_.ovtBarra->setFocus();
                break;
            case Partes::TAcaoEnter::FocarDesconto:
                f_.totais_.ovtDesconto->setFocus();
                break;
            case Partes::TAcaoEnter::FocarModalidade:
                f_.cabecalho_.BoxModalidadeFrete->setFocus();
                break;
            case Partes::TAcaoEnter::FocarFrete:
                f_.cabecalho_.ovtVlrFrete->setFocus();
                break;
            case Partes::TAcaoEnter::Processar:
                f_.ovbProcessarClick();
                break;
            case Partes::TAcaoEnter::Proximo:
                break;
        }
    };
    // After a field's own step, which already runs as a shortcut.
    if (f_.estado_.AtalhoRodando) {
        executar();
        return true;
    }
    return f_.Rodar_Atalho(executar);
}

void TPartesTela::ovtCodConvenioEnter() {
    const QString texto = f_.paginas_.ovtCodConvenio->text().trimmed();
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
                f_.Pode_ChamarOutroPrograma())
                Abrir_ModuloIrmao(QStringLiteral("bej419p"), f_.parametros_);
        } else if (!status.isEmpty()) {
            Mensagem_Titulo(status, 0, QStringLiteral("Consultar Convênio"));
        }
        return;
    }
    a_.ConvenioEntregue->Show_InfoConvenio_();
    f_.linhaItem_.ovtBarra->setFocus();
}

// The agreement of the code; in an agreement note it is the recipient.
bool TPartesTela::Hit_Convenio(const QString& codigo, QString& status) {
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
        f_.estado_.Convenio = convenio;
        if (f_.estado_.Operacao() == Op::NotaConvenio) {
            f_.objetos_.Cidade->Consultar(QString::number(convenio.Cidade), false, status);
            if (!status.isEmpty()) return false;
            TReg_CARCID cidade;
            f_.objetos_.Cidade->Get_Registro(cidade);
            const QString ufAnterior = f_.estado_.UFDestinatario;
            f_.estado_.UFDestinatario = cidade.UF.toUpper();
            f_.estado_.InscricaoDestinatario = convenio.Inscricao;
            status = f_.Aplicar_NaturezaDestinatario(ufAnterior, false);
            if (!status.isEmpty()) return false;
        }
        return true;
    } catch (const std::exception& e) {
        Mostra_Erro(f_.objectName(), QString::fromUtf8(e.what()), QStringLiteral("Hit_Convenio"), e);
        status.clear();
        return false;
    }
}

bool TPartesTela::Criar_Senha(int tipoSenha, const QString& mensagem, const QString& senha) {
    try {
        TClass_Autorizacao autorizacao(4);
        std::int32_t autorizador = 0;
        return autorizacao.Validar_Liberacao(ParametrosHost::FilialLogada(), tipoSenha, mensagem, autorizador,
                                             senha);
    } catch (const std::exception& e) {
        Mostra_Erro(f_.objectName(), QString::fromUtf8(e.what()), QStringLiteral("Criar_Senha"), e);
        return false;
    }
}

void TPartesTela::ovtMatriculaPesquisa() {
    if (f_.paginas_.ovtMatricula->isReadOnly() || f_.estado_.DigitacaoBloqueada) return;
    const std::shared_ptr<TCadastroClientes> clientes = Servicos_Lancamento().Clientes;
    if (!clientes) {
        a_.Operacao->Mostrar_NaoDisponivel(QStringLiteral("A pesquisa de clientes"));
        return;
    }
    f_.estado_.DigitacaoBloqueada = true;
    const QString matricula = clientes->Pesquisar(f_.parametros_);
    f_.estado_.DigitacaoBloqueada = false;
    if (matricula.isEmpty()) return;
    f_.paginas_.ovtMatricula->setText(matricula);
    ovtMatriculaEnter();
}

// The seller typed or chosen: looked up (inactive ones only for the return of a sale), then shown.
void TPartesTela::ovtVendedorEnter() {
    if (!f_.paginas_.ovtVendedor->isReadOnly()) {
        const QString texto = f_.paginas_.ovtVendedor->text().trimmed();
        if (texto.isEmpty()) return;
        if (texto == QLatin1String("990")) {
            Mensagem(0,
                     QStringLiteral("O código \"%1\" é de uso interno ao Quorvel e não pode ser utilizado")
                         .arg(texto),
                     0, 0);
            f_.paginas_.ovtVendedor->clear();
            return;
        }
        QString status;
        if (!Hit_Vendedor(texto, status)) {
            if (status == QLatin1String("<.EOF.>")) {
                if (Pergunta(QStringLiteral("Vendedor não localizado ou inativo. Deseja cadastrar?"),
                             QStringLiteral("Vendedor não localizado"), false) == 'S' &&
                    f_.Pode_ChamarOutroPrograma())
                    Abrir_ModuloIrmao(QStringLiteral("bej418p"), f_.parametros_);
            } else if (!status.isEmpty()) {
                Mensagem_Titulo(status, 0, QStringLiteral("Hit_Vendedor"));
            }
            return;
        }
        const QString senha = f_.estado_.Partes.Validar_SenhaVendedor(
            f_.config_.PedirSenhaVenda, texto.toInt(),
            [this](int codigo) { return Validar_Colaborador(codigo); });
        if (!senha.isEmpty()) {
            f_.paginas_.ovtVendedor->clear();
            f_.paginas_.ovtDVendedor->clear();
            f_.estado_.CodigoVendedor.clear();
            f_.objetos_.Vendedor->Limpa_Registro();
            Mensagem(0, senha, 0, 0);
            return;
        }
        Show_InfoVendedor();
    }
    if (f_.estado_.Operacao() == Op::RetornoCliente && f_.estado_.QtdeItens() > 0)
        f_.ovbProcessarClick();
    else if (f_.cabecalho_.ovtSolicitante->isVisible())
        f_.cabecalho_.ovtSolicitante->setFocus();
    else if (f_.cabecalho_.BoxEntrega->isVisible())
        f_.cabecalho_.BoxEntrega->setFocus();
    else
        f_.linhaItem_.ovtBarra->setFocus();
}

// The seller just read, in its fields, as the one the note's checks compare with.
void TPartesTela::Show_InfoVendedor() {
    TReg_CARVEN vendedor;
    f_.objetos_.Vendedor->Get_Registro(vendedor);
    f_.paginas_.ovtVendedor->setText(vendedor.Codigo);
    f_.paginas_.ovtDVendedor->setText(vendedor.Nome);
    f_.estado_.CodigoVendedor = vendedor.Codigo;
}

bool TPartesTela::Hit_Vendedor(const QString& codigo, QString& status) {
    status.clear();
    try {
        const bool inativos = f_.estado_.Operacao() == Op::RetornoCliente && !f_.estado_.RetornoSemVenda;
        f_.objetos_.Vendedor->Consultar(codigo, inativos, QStringLiteral("CÓDIGO DO VENDEDOR"), status);
        return status.isEmpty();
    } catch (const std::exception& e) {
        Mostra_Erro(f_.objectName(), QString::fromUtf8(e.what()), QStringLiteral("Hit_Vendedor"), e);
        status.clear();
        return false;
    }
}

// F2: the standard lookup of the field's party; a chosen code runs the field's Enter step.
void TPartesTela::Consultar_Parte(QLineEdit* campo) {
    if (campo->isReadOnly()) return;
    const quint8 tipo = campo == f_.paginas_.ovtVendedor      ? TipoConsulta::kVendedores
                        : campo == f_.paginas_.ovtCodConvenio ? TipoConsulta::kConvenios
                                                              : TipoConsulta::kFornecedores;
    TReg_EntradaConsultaPadrao entrada;
    Init_RetornoConsultaPadrao(entrada);
    entrada.modo = 2;
    TReg_RetornoConsultaPadrao retorno;
    Criar_Consulta_Geral(tipo, entrada, f_.parametros_, QString(), QString(), 0, retorno);
    const QString codigo = CodigoConsulta(retorno);
    if (codigo.isEmpty()) return;
    campo->setText(codigo);
    if (campo == f_.paginas_.ovtFornecedor) ovtFornecedorEnter();
    if (campo == f_.paginas_.ovtFornecedorBonificacao) ovtFornecedorBonificacaoEnter();
    if (campo == f_.paginas_.ovtVendedor) ovtVendedorEnter();
    if (campo == f_.paginas_.ovtCodConvenio) ovtCodConvenioEnter();
}

// The sale chooser of a customer return ("nix427ep"): a chosen sale is loaded as the document to
// post; nothing chosen or a load that failed goes back to the transfer (the failure said); a return
// without a sale stays, with note type D1.
void TPartesTela::Processar_RetornoCliente(int operacao) {
    const bool temModulo =
        operacao == Op::RetornoCliente &&
        QFile::exists(QDir(Host_PastaPrograma()).filePath(QStringLiteral("nix427ep.so"))) &&
        !f_.modo_.isModo_PrintNFRetornoCliente();
    if (!temModulo) return;
    a_.Carregadores->Limpar_RetornoVenda();
    TReg_ParametrosModulo copia = f_.parametros_;
    copia.argumento.set("MRQ415");
    QStringList desabilitados;
    Bloqueia_Form(&f_, false, desabilitados);
    const Partes::TRespostaRetorno resposta =
        Partes::Ler_RespostaRetorno(Abrir_ModuloIrmao(QStringLiteral("nix427ep"), copia));
    Bloqueia_Form(&f_, true, desabilitados);
    f_.estado_.RetornoParcial = resposta.Parcial;
    if (f_.cabecalho_.BoxTipoNota->count() > 1) {
        const QSignalBlocker quieto(f_.cabecalho_.BoxTipoNota);
        f_.cabecalho_.BoxTipoNota->setCurrentIndex(1);
    }
    if (resposta.Avulsa) {
        f_.estado_.RetornoSemVenda = true;
        return;
    }
    f_.Show_BoxCFOPItem(true);
    const QString status = resposta.Escolhido
                               ? a_.Carregadores->ProcessRetornoClienteByVenda(resposta.ArquivoSelecao)
                               : QStringLiteral("<.NO_MSG.CLOSE>");
    if (status.isEmpty()) return;
    // A load that stopped leaves neither items nor the sale behind.
    a_.Carregadores->Limpar_RetornoVenda();
    f_.estado_.Free_CreatePtr();
    f_.linhaItem_.ViewProdutos->clear();
    f_.Calcular_Totais();
    if (status != QLatin1String("<.NO_MSG.CLOSE>")) Mensagem(0, status, 1, 0);
    if (f_.estado_.LimiteItensAtingido)
        f_.SetFinalidadePrograma(Op::RetornoCliente);
    else
        f_.SetFinalidadePrograma(Op::Transferencia);
}

// "icones/transparente.jpg" of the program folder, drawn under the item list.
void TPartesTela::Carregar_Fundo() {
    const QString caminho = QDir(Host_PastaPrograma()).filePath(QStringLiteral("icones/transparente.jpg"));
    f_.fundoLista_ = QFile::exists(caminho) ? QPixmap(caminho) : QPixmap();
    f_.linhaItem_.ViewProdutos->viewport()->setAutoFillBackground(f_.fundoLista_.isNull());
    f_.linhaItem_.ViewProdutos->viewport()->installEventFilter(&f_);
    f_.linhaItem_.ViewProdutos->viewport()->update();
}

// The list's client area holds its header (17 pixels), as the original list did; Qt's viewport
// starts below it, so the tiles are placed in client coordinates and drawn shifted up.
void TPartesTela::Pintar_FundoFitaDetalhe(QPainter& pintor, const QRect& area) {
    if (f_.fundoLista_.isNull()) return;
    const int cabecalho = f_.linhaItem_.ViewProdutos->horizontalHeader()->height();
    QPoint inicio(0, 17);
    if (const QRect r = f_.linhaItem_.ViewProdutos->RetanguloLinha(0); r.isValid())
        inicio = QPoint(r.left(), r.top() + cabecalho - 2);
    const QSize cliente(area.width(), area.height() + cabecalho);
    for (const QPoint& p : Partes::Ladrilhos_Fundo(inicio, f_.fundoLista_.size(), cliente))
        pintor.drawPixmap(p - QPoint(0, cabecalho), f_.fundoLista_);
}
