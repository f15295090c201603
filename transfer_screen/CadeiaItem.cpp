#include "transfer_screen/CadeiaItem.h"

#include <cmath>

#include "controls/uMensagemQD.h"
#include "documents/ListaItens.h"
#include "documents/OperacoesNota.h"
#include "documents/RegrasNota.h"
#include "framework/GenericException.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/host/Exception.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Patrimonio.h"
#include "products/uClass_Produto.h"
#include "products/uClass_Psicotropico.h"
#include "products/uClass_TipoProduto.h"
#include "tax/TributacaoProdutoCTRL.h"
#include "transfer_screen/RegrasComissao.h"
#include "transfer_screen/TributacaoItem.h"

namespace {

using P = ParametroHost;
constexpr int kServicos = 14;
constexpr int kImobilizado = 15;
const QString kTela = QStringLiteral("FMRQ415");

QString Aspas(const QString& texto) {
    return QLatin1Char('"') + texto + QLatin1Char('"');
}

// Floating-point costs become ten-thousandths rounded to the nearest.
Currency DeCusto(double custo) {
    return Currency::fromRaw(static_cast<std::int64_t>(std::llround(custo * 10000.0)));
}

Currency PorBase(int base, const TReg_ESTCAD& p) {
    switch (base) {
        case 0:
            return DeCusto(p.CustoMedio);
        case 1:
            return p.PCusto;
        case 2:
            return p.CustoContabil;
        case 3:
            return DeCusto(p.CustoMedioContabil);
        default:
            return p.PCusto;
    }
}

template <class F>
QString Protegido(const QString& local, bool& ok, F&& passo) {
    try {
        return passo();
    } catch (const std::exception& e) {
        ok = false;
        Mostra_Erro(kTela, QString::fromUtf8(e.what()), local, e);
        return QString();
    }
}

}  // namespace

namespace CadeiaItem {

QString Texto_Item(const TReg_ESTCAD& produto) {
    return produto.Descricao + QLatin1Char(' ') + produto.Apresentacao;
}

Currency Unitario_Proposto(int operacao, const TReg_ESTCAD& p, int custoTransferencia, int custoPerdas) {
    const Currency centavo = Currency::fromRaw(100);
    switch (operacao) {
        case OperacoesNota::Transferencia:
        case OperacoesNota::TransferenciaImobilizado:
            return PorBase(custoTransferencia, p);
        case OperacoesNota::SaidasNaoEspecificadas: {
            Currency v = DeCusto(p.CustoMedio);
            if (v.isZero()) v = p.PCusto;
            return v.isZero() ? centavo : v;
        }
        case OperacoesNota::SaidasPerdas: {
            const Currency v = PorBase(custoPerdas, p);
            return v.isZero() ? centavo : v;
        }
        case OperacoesNota::SaidasFidelidade:
        case OperacoesNota::NotaConvenio:
        case OperacoesNota::RetornoCliente:
        case OperacoesNota::HomologacaoNFe:
        case OperacoesNota::HomologacaoNFCe:
        case OperacoesNota::HomologacaoSAT:
            return p.PConsumo;
        default:
            return p.PCusto;
    }
}

QString Validar_Psico_Finalidade(int operacao, bool modoRetornoCliente, bool retornoSemVenda) {
    if (operacao == OperacoesNota::Transferencia || operacao == OperacoesNota::SaidasPerdas ||
        operacao == OperacoesNota::TransferenciaImobilizado || operacao == OperacoesNota::NotaConvenio)
        return QString();
    if (operacao == OperacoesNota::RetornoCliente && modoRetornoCliente) return QString();
    if (retornoSemVenda)
        return QStringLiteral(
            "O retorno avulso não é permitido para medicamentos sob regime de controle especial "
            "(Antimicrobianos/Psicotrópicos).\rRealize este procedimento utilizando o processo normal de "
            "retorno de cliente, com base na nota fiscal de origem.\rImpossível continuar.");
    const QString fim =
        QStringLiteral(" para notas que contenham produtos controlados (Antibióticos ou Psicotrópicos).");
    switch (operacao) {
        case OperacoesNota::SaidasNaoEspecificadas:
            return QStringLiteral("Saída Não Especificada não permitida") + fim;
        case OperacoesNota::SaidasFidelidade:
            return QStringLiteral("Premiações não permitida") + fim;
        case OperacoesNota::RetornoCliente:
            return QStringLiteral("Retorno Cliente não permitido") + fim;
        case OperacoesNota::SaidaUsoConsumo:
            return QStringLiteral("Uso Consumo não permitido") + fim;
        default:
            return QStringLiteral("Esta operação não é permitida") + fim;
    }
}

}  // namespace CadeiaItem

TCadeiaItem::TCadeiaItem(TEstadoLancamento& estado, const TModoInvocacao& modo, TClass_Produto& produto,
                         TClass_TipoProduto& tipo, TTributacaoProdutoCTRL& tributacao)
    : estado_(estado),
      modo_(modo),
      produto_(produto),
      tipo_(tipo),
      tributacao_(tributacao),
      atual_(std::make_unique<TProdutos_Dig>()) {}

TCadeiaItem::~TCadeiaItem() = default;

void TCadeiaItem::Limpar_CamposItem() {
    atual_ = std::make_unique<TProdutos_Dig>();
    marcas_ = TMarcasItem{};
    unitarioEditavel_ = false;
}

// ---- admission ----

QString TCadeiaItem::Hit_Produto(const QString& codigo, bool& encontrado, bool porCodBarra) {
    encontrado = false;
    bool ok = true;
    const QString r = Protegido(QStringLiteral("Hit_Produto"), ok, [&]() -> QString {
        codigoDigitado_ = codigo;
        if (modo_.isModo_Wyn450_Tov471()) produto_.Set_Filial(Config.Filial);
        QString status;
        produto_.Consultar(codigo, porCodBarra, Config.Filial, status);
        if (!status.isEmpty()) return status;
        TReg_ESTCAD reg;
        produto_.Get_Reg_ESTCAD(reg);
        if (reg.Situacao == 1 && Operacao() != OperacoesNota::NotaConvenio)
            return QStringLiteral("O item com o código de barras ") + reg.CodBarra +
                   QStringLiteral(" está inativo. Verifique!");
        marcas_ = TMarcasItem{};
        atual_->Produto = reg;
        TReg_InfoProduto& info = atual_->InfoProduto;
        produto_.Get_Qtde_Estoque(info.Qtde_Estoque, status);
        if (!status.isEmpty()) return status;
        info.Quantidade = 0;
        tipo_.Consultar(Config.Filial, reg.TipoProduto, status, false);
        if (!status.isEmpty()) return status;
        TReg_ESTTDP tipo;
        tipo_.Get_Registro(tipo);
        if (QString recusa = Admitir_Tipo(tipo); !recusa.isEmpty()) return recusa;
        info.GrupoPrincipal = tipo.GrupoPrincipal;
        info.Desconto = Currency();
        info.PercDesconto = Currency();
        marcas_.PrecoConsumo = reg.PConsumo;
        info.Imobilizado = tipo.GrupoPrincipal == kImobilizado;
        if (QString recusa = Admitir_Imobilizado(); !recusa.isEmpty()) return recusa;
        Marcar_Item(tipo);
        Definir_UnitarioEditavel(tipo);
        if (Tributacao) {
            if (QString recusa = Tributacao->Process_CFOP_Item(estado_.CFOPItem, *atual_, true);
                !recusa.isEmpty())
                return recusa;
        }
        encontrado = true;
        return QString();
    });
    return r;
}

QString TCadeiaItem::Admitir_Tipo(const TReg_ESTTDP& tipo) {
    const int op = Operacao();
    if (tipo.GrupoPrincipal == kServicos && !modo_.isModo_PrintNFRetornoCliente() &&
        (op == OperacoesNota::Transferencia || op == OperacoesNota::SaidasNaoEspecificadas ||
         op == OperacoesNota::SaidasPerdas || op == OperacoesNota::SaidasFidelidade ||
         op == OperacoesNota::RetornoCliente || op == OperacoesNota::HomologacaoNFe))
        return QStringLiteral(
            "Caro Usuário, \r\rEste produto pertence ao grupo principal Serviços, consequentemente não "
            "controla estoque. Por isso, lançamentos desse tipo não são permitidos.");
    if (op == OperacoesNota::SaidasFidelidade && !tipo.SistemaFidelidade)
        return QStringLiteral(
            "O produto selecionado pertence a um tipo de produto não liberado para o \"sistema de "
            "fidelidade\"");
    marcas_.ControladoReceita = tipo.ExigirReceituario;
    marcas_.SubstanciaControlada =
        produto_.Can_ProcessPsicoBy_SubstanciaControlada_Produto(atual_->Produto.Codigo.toInt());
    if (marcas_.ControladoReceita || marcas_.SubstanciaControlada) {
        const QString recusa = CadeiaItem::Validar_Psico_Finalidade(op, modo_.isModo_PrintNFRetornoCliente(),
                                                                    estado_.RetornoSemVenda);
        if (!recusa.isEmpty()) return recusa;
    }
    // Fixed assets never share a note with other groups: the counts of the list decide.
    const TListaItens& lista = estado_.Itens();
    QList<int> grupos;
    if (tipo.GrupoPrincipal == kImobilizado && lista.QtdeOutrosGrupos() > 0) grupos << 0;
    if (tipo.GrupoPrincipal != kImobilizado && lista.QtdeImobilizados() > 0) grupos << kImobilizado;
    return RegrasNota::Validar_GrupoImobilizado(grupos, tipo.GrupoPrincipal);
}

QString TCadeiaItem::Admitir_Imobilizado() {
    const int op = Operacao();
    const bool imobilizado = atual_->InfoProduto.Imobilizado;
    if (op == OperacoesNota::TransferenciaImobilizado && !imobilizado)
        return QStringLiteral("Este item não está definido como imobilizado.");
    if (!imobilizado) return QString();
    if (op != OperacoesNota::SaidasNaoEspecificadas && op != OperacoesNota::TransferenciaImobilizado &&
        op != OperacoesNota::RetornoCliente)
        return QStringLiteral(
            "Itens cujo grupo principal do tipo de produto é \"Imobilizado\" não podem ser movimentados por "
            "esta operação.");
    QString status;
    TClass_Patrimonio::CanUseImobilizado(status);
    if (!status.isEmpty()) return status;
    const TReg_PATCAD& pat = atual_->Produto.Patrimonio;
    const bool temBaixa = pat.Movimento.Codigo != 0;
    if (op == OperacoesNota::RetornoCliente && estado_.RetornoSemVenda) {
        if (temBaixa) return QStringLiteral("Este imobilizado já sofreu baixa. Verifique!");
        if (pat.TemEstoque) return QStringLiteral("Imobilizado já lançado. Verifique!");
        if (!pat.BaixaRealizada)
            return QStringLiteral(
                "Para fazer retorno avulso de um imobilizado, no cadastro do mesmo deve ser marcada a opção "
                "\"Baixa já realizada\".");
    }
    if (op == OperacoesNota::SaidasNaoEspecificadas) {
        if (pat.BaixaRealizada || temBaixa)
            return QStringLiteral("Item já baixado. Movimentação não permitida.");
        if (!pat.NotaLancada && !pat.TemEstoque)
            return QStringLiteral(
                "Item selecionado não teve sua entrada realizada. Movimentação não permitida.");
    }
    if ((op == OperacoesNota::SaidasNaoEspecificadas || op == OperacoesNota::TransferenciaImobilizado) &&
        pat.ForaEstabelecimento)
        return QStringLiteral(
            "Item selecionado se encontra fora do estabelecimento. Movimentação não permitida.");
    return QString();
}

void TCadeiaItem::Marcar_Item(const TReg_ESTTDP& tipo) {
    marcas_.ControlaLote = tipo.ControlarLotes;
    marcas_.Fidelidade = tipo.SistemaFidelidade;
    marcas_.PromTele = tipo.PromTele;
    marcas_.PromChequePre = tipo.PromChequePre;
    marcas_.AlterarPreco = tipo.AlterarPrecoVenda;
    TReg_InfoProduto& info = atual_->InfoProduto;
    info.Descricao = CadeiaItem::Texto_Item(atual_->Produto);
    info.Lotes.clear();
    // The health-registry status of the NCM is asked only for electronic notes typed by a user.
    std::uint8_t documento = 0;
    const int op = Operacao();
    const bool automatico =
        modo_.isModo_Automatico() &&
        !((op == OperacoesNota::RetornoCliente || op == OperacoesNota::RetornoClienteAvulso) &&
          estado_.RetornoSemVenda);
    if (TipoNota() == RegrasNota::NFe && !automatico) documento = 1;
    if (TipoNota() == RegrasNota::NFCe) documento = 2;
    if (TipoNota() == RegrasNota::SAT) documento = 3;
    marcas_.StatusNCM = 0;
    if (documento > 0)
        tributacao_.Search_NCMRegMS_Status(atual_->Produto, Config.UF, documento, marcas_.ControladoReceita,
                                           marcas_.SubstanciaControlada, marcas_.ControlaLote,
                                           marcas_.StatusNCM);
}

void TCadeiaItem::Definir_UnitarioEditavel(const TReg_ESTTDP& tipo) {
    const int op = Operacao();
    if (!Config.SemDireitoValorSaidas && OperacoesNota::isSaida(op) && op != OperacoesNota::Transferencia)
        unitarioEditavel_ = true;
    else if (!Config.SemDireitoValorRetorno && !RetornoPorVenda() && op == OperacoesNota::RetornoCliente)
        unitarioEditavel_ = true;
    else
        unitarioEditavel_ = tipo.AlterarPrecoVenda;
}

QString TCadeiaItem::Show_InfoProduto(Currency& unitario) {
    marcas_.PontosPremio = 0;
    if (Operacao() == OperacoesNota::SaidasFidelidade && Servicos.PontosPremio) {
        const QString status = Servicos.PontosPremio(atual_->Produto.Codigo, marcas_.PontosPremio);
        if (status == CadeiaItem::kEOF)
            return QStringLiteral("Produto não está cadastrado em seu sistema de fidelidade.");
        if (!status.isEmpty()) return status;
    }
    if (marcas_.AlterarPreco) unitarioEditavel_ = true;
    unitario = CadeiaItem::Unitario_Proposto(Operacao(), atual_->Produto, Config.CustoTransferencia,
                                             Config.CustoPerdas);
    if (unitario <= Currency()) unitarioEditavel_ = true;
    if (atual_->InfoProduto.Quantidade <= 0) atual_->InfoProduto.Quantidade = 1;
    return QString();
}

// ---- quantity ----

QString TCadeiaItem::IWant_ProcQtde(std::int32_t quantidade, std::int32_t estoque, bool& ok) {
    ok = false;
    RecusaLimite = false;
    RecusaEstoque = false;
    bool protegido = true;
    return Protegido(QStringLiteral("IWant_ProcQtde"), protegido, [&]() -> QString {
        if (QString recusa = Checar_Estoque(quantidade, estoque, ok); !recusa.isEmpty() || !ok) return recusa;
        ok = false;
        const int op = Operacao();
        if (op == OperacoesNota::RetornoCliente && atual_->InfoProduto.Imobilizado && estoque > 0)
            return QStringLiteral("O bem do ativo imobilizado informado já foi lançado. Verifique!");
        int limite = Config.LimiteItensImpressao;
        if (Servicos.LimiteImpressao) {
            // Kept even when the read failed: the screen then has no limit until the next read.
            const QString mensagem = Servicos.LimiteImpressao(limite);
            Config.LimiteItensImpressao = limite;
            if (!mensagem.isEmpty()) return mensagem;
        }
        if (limite > 0 && estado_.QtdeItens() >= limite && !Config.IgnorarLimiteImpressao) {
            RecusaLimite = true;
            return Recusa_LimiteImpressao();
        }
        atual_->InfoProduto.Quantidade = quantidade;
        ok = true;
        return QString();
    });
}

QString TCadeiaItem::Recusa_LimiteImpressao() {
    const QString inicio = QStringLiteral(
                               "Conforme a estrutura de impressão a Nota Fiscal pode conter, no máximo, %1 "
                               "item(ns).\r\r")
                               .arg(Config.LimiteItensImpressao);
    if (Operacao() == OperacoesNota::RetornoCliente) {
        estado_.LimiteItensAtingido = true;
        return inicio + QStringLiteral("Processo abortado.");
    }
    return inicio + QStringLiteral("Impossível adicionar mais itens. Finalize esta Nota Fiscal.");
}

// Sets ok when the quantity may go on; a refusal text, or "" with ok false after a refused release.
// A transfer issued again from a handed-in file takes its stock as a typed one does: it posts
// unattended, and a shortage nobody saw would leave the branch's stock below zero.
QString TCadeiaItem::Checar_Estoque(std::int32_t quantidade, std::int32_t estoque, bool& ok) {
    ok = true;
    const int op = Operacao();
    if (modo_.isModo_PerdasBalancoTOV535() || !OperacoesNota::isSaida(op)) return QString();
    const TProdutos_Dig& item = *atual_;
    if (quantidade + estado_.Itens().QtdeProduto_NaFita(item.Produto.CodBarra) <= estoque) return QString();
    ok = false;
    bool grupoNegativo = false;
    switch (RegrasNota::Decide_ParametroGrupoPrincipal(ParametrosHost::Texto(P::GrupoPrincipalProduto))) {
        case RegrasNota::GrupoPrincipal::Sim:
            grupoNegativo = true;
            break;
        case RegrasNota::GrupoPrincipal::PerguntarFilial:
            grupoNegativo = Servicos.ParametroGrupoPrincipal &&
                            Servicos.ParametroGrupoPrincipal(item.InfoProduto.GrupoPrincipal);
            break;
        case RegrasNota::GrupoPrincipal::Nao:
            break;
    }
    const QString nome = QStringLiteral("O produto ") + Aspas(CadeiaItem::Texto_Item(item.Produto));
    if (!grupoNegativo || marcas_.ControladoReceita || item.InfoProduto.Imobilizado) {
        RecusaEstoque = true;
        return nome +
               (marcas_.ControladoReceita
                    ? QStringLiteral(" é um medicamento controlado (Psicotrópico/Antibiótico) e não "
                                     "possui quantidade em estoque. Impossível continuar")
                    : QStringLiteral(" não possui quantidade em estoque e o sistema está parametrizado "
                                     "para não aceitar esta operação. Impossível continuar"));
    }
    if (modo_.isModo_SolicTransfTOV408())
        return QStringLiteral("O produto ") + CadeiaItem::Texto_Item(item.Produto) +
               QStringLiteral(" não possui saldo suficiente para atender a solicitação transferência");
    if (Config.SenhaEstoqueNegativo &&
        !(Servicos.LiberarEstoqueNegativo && Servicos.LiberarEstoqueNegativo()))
        return QString();
    ok = true;
    return QString();
}

QString TCadeiaItem::Processar_Repetir_Itens(const QString& codigo, bool agrupar, std::int32_t quantidade,
                                             bool& ok, int& linha) {
    ok = true;
    linha = -1;
    try {
        if (!agrupar || Operacao() == OperacoesNota::SaidasPerdas) return QString();
        const int posicao = estado_.Itens().IndexItem_ByCodBarras(codigo);
        if (posicao < 0) return QString();
        // The checks run on a copy of the line; the line itself only gains the quantity.
        atual_ = estado_.Itens().Item(posicao).Clone();
        marcas_ = estado_.Itens().Marcas(posicao);
        Currency unitario;
        if (QString info = Show_InfoProduto(unitario); !info.isEmpty()) {
            ok = false;
            return info;
        }
        const QString qtde = IWant_ProcQtde(quantidade, atual_->InfoProduto.Qtde_Estoque, ok);
        if (!ok) return qtde;
        const QString valor =
            IWant_ProcUnitario(atual_->InfoProduto.Quantidade, atual_->InfoProduto.ValorUnitario, ok);
        if (!ok) return valor;
        estado_.Itens().Somar_Quantidade(posicao, atual_->InfoProduto.Quantidade);
        linha = posicao;
        ok = false;
        return QString();
    } catch (const std::exception& e) {
        Reergue(FormaErro::Prefixo, QStringLiteral("Erro em Processar_Repetir_Itens "), e);
    }
}

// ---- unit value ----

QString TCadeiaItem::IWant_ProcUnitario(std::int32_t, Currency unitario, bool& ok) {
    ok = false;
    bool protegido = true;
    return Protegido(QStringLiteral("IWant_ProcUnitario"), protegido, [&]() -> QString {
        atual_->InfoProduto.ValorUnitario = unitario;
        const bool pedido = modo_.isModo_Wyn450_Tov471();
        if (marcas_.PrecisaLotes() && !pedido && Servicos.EscolherLotes) {
            const QString status = Servicos.EscolherLotes(*atual_, marcas_);
            if (!status.isEmpty()) return status;
        }
        if (Config.AvisoSNGPC && !pedido && Operacao() != OperacoesNota::NotaConvenio &&
            marcas_.ControladoReceita && !marcas_.ControlaLote) {
            const QString texto =
                QStringLiteral("ATENÇÃO: Você está movimentando produto Psicotrópico/Antibiótico, (") +
                CadeiaItem::Texto_Item(atual_->Produto) +
                QStringLiteral(
                    ") mas o parâmetro de controle no tipo de produto responsável pela movimentação do SNGPC "
                    "está desmarcado.\rAconselha-se marcá-lo antes de efetuar qualquer movimentação. Deseja "
                    "continuar assim mesmo?.");
            if (Pergunta(texto, QStringLiteral("SNGPC"), false) != 'S') return CadeiaItem::kAbortado;
        }
        if (QString status = Avisar_NCM(); !status.isEmpty()) return status;
        ok = true;
        return QString();
    });
}

QString TCadeiaItem::Avisar_NCM() {
    if (marcas_.StatusNCM == 0) return QString();
    const QString barra = atual_->Produto.CodBarra;
    const QString texto = CadeiaItem::Texto_Item(atual_->Produto);
    if (marcas_.StatusNCM == 1) {
        Mostra_MensagemQD(
            QStringLiteral("Seguindo as especificações da NT 2021.004 sobre o grupo de medicamento, afim de "
                           "evitar rejeição na sua emissão, neste produto: %1-%2 precisa ser informado o "
                           "controle do Lote/Vencimento e Registro MS em seu cadastro do produto.")
                .arg(barra, texto),
            1, 0, 0, 0);
        return CadeiaItem::kNoMsgClose;
    }
    const bool consumidor = TipoNota() == RegrasNota::NFCe || TipoNota() == RegrasNota::SAT;
    const QString aviso =
        consumidor
            ? QStringLiteral(
                  "ATENÇÃO: A NT 2021.004 especificou o grupo de medicamentos apenas para NF-e (modelo 55), "
                  "contudo você esta movimentando produto dentro desta especificação.\rAconselha-se o "
                  "controle do Lote/Vencimento e Registro MS no cadastro de produto antes de efetuar "
                  "qualquer "
                  "movimentação, pois caso efetue o retorno de cliente poderá ter rejeição 840 na NF-e.\r"
                  "Produto: %1-%2\rPressione ENTER para continuar NORMALMENTE.")
            : QStringLiteral(
                  "ATENÇÃO: A NT 2021.004 especificou o critério do grupo de medicamento para emissão de "
                  "NF-e e "
                  "colocou a critério por UF.\rVocê esta movimentando produto dentro desta especificação e "
                  "se "
                  "seu Estado ativar a rejeição 840, você terá a nota rejeitada pela SEFAZ.\rAconselha-se o "
                  "controle do Lote/Vencimento e Registro MS no cadastro de produto antes de efetuar "
                  "qualquer "
                  "movimentação, pois poderá ter rejeição 840 na NF-e.\rProduto: %1-%2\rPressione ENTER para "
                  "continuar NORMALMENTE.");
    Mostra_MensagemQD(aviso.arg(barra, texto), 1, 0, 0, 0);
    return QString();
}

// ---- the new line ----

QString TCadeiaItem::IWant_AddToView(const QString& codigo, std::int32_t quantidade,
                                     Currency percentualDesconto, Currency unitario,
                                     const TValoresDigitados& tela, bool& ok) {
    ok = false;
    try {
        return Adicionar_Linha(codigo, quantidade, percentualDesconto, unitario, tela, ok);
    } catch (const std::exception& e) {
        if (modo_.isModo_PerdasBalancoTOV535()) throw;
        Mostra_Erro(kTela, QString::fromUtf8(e.what()), QStringLiteral("IWant_AddToView"), e);
        ok = false;
        return QString();
    }
}

QString TCadeiaItem::Adicionar_Linha(const QString& codigo, std::int32_t quantidade,
                                     Currency percentualDesconto, Currency unitario,
                                     const TValoresDigitados& tela, bool& ok) {
    const int op = Operacao();
    const TListaItens& lista = estado_.Itens();
    if (lista.Excede_Maximo() && !modo_.isModo_Wyn450_Tov471() && !modo_.isModo_PrintNFConvenio() &&
        !modo_.isModo_PerdasBalancoTOV535())
        return QStringLiteral(
            "Número máximo de itens atingidos em sua digitacao, por favor conclua esta digitação e inicie "
            "uma "
            "nova");
    const int limite = Config.LimiteItensImpressao;
    if (limite > 0 && lista.Qtde() >= limite && !Config.IgnorarLimiteImpressao)
        return Recusa_LimiteImpressao();
    if (PerguntarValor) {
        bool seguir = true;
        if (QString r = Checar_ValorMaximo(tela, seguir); !seguir) return r;
    }
    std::uint8_t motivo = 0;
    if (!Motivo_Perda(motivo)) return QString();
    if (QString recusa = Checar_Linha(codigo, quantidade, unitario); !recusa.isEmpty()) return recusa;
    TReg_InfoProduto& info = atual_->InfoProduto;
    info.Quantidade = quantidade;
    info.ValorUnitario = unitario;
    // The taxes below and the posting take the amount; the list shows the same discount.
    info.PercDesconto = percentualDesconto;
    info.Desconto = ListaItens::Desconto_Percentual(atual_->ValorBruto(), percentualDesconto);
    TMarcasItem& m = marcas_;
    m.Frete = Currency();
    m.Vendedor = 0;
    if (op == OperacoesNota::RetornoCliente) {
        if (RetornoPorVenda()) m.PosicaoRetorno = lista.Qtde();
        if (Vendedor_PorItem() && !(Servicos.IdentificarVendedor && Servicos.IdentificarVendedor(m.Vendedor)))
            return QStringLiteral("É necessário informar o vendedor para o item");
        if (atual_->InfoProduto.SeqItemOrigem > 0 && Servicos.FreteRetorno) {
            if (QString recusa = Servicos.FreteRetorno(*atual_, m.Frete); !recusa.isEmpty()) return recusa;
        }
    }
    if (Tributacao) {
        if (QString recusa = Tributacao->Admitir_TributacaoItem(estado_.CFOPItem, *atual_); !recusa.isEmpty())
            return recusa;
    }
    if (lista.Vazia() && op == OperacoesNota::Transferencia && Servicos.ValidarContaCaixa) {
        if (QString recusa = Servicos.ValidarContaCaixa(); !recusa.isEmpty()) return recusa;
    }
    // The note's seller is identified before the line joins the list: a failed lookup leaves the
    // list as it was, so that the next Enter cannot add the same product twice.
    if (op == OperacoesNota::RetornoCliente && Vendedor_PorItem() && Servicos.MostrarVendedorNota) {
        const std::int32_t vendedor = Get_VendedorNota(tela.VendedorForm, m.Vendedor);
        if (QString recusa = Servicos.MostrarVendedorNota(vendedor); !recusa.isEmpty()) return recusa;
    }
    m.MotivoPerda = motivo;
    estado_.Adicionar_Item(std::move(atual_), m);
    atual_ = std::make_unique<TProdutos_Dig>();
    ok = true;
    return QString();
}

bool TCadeiaItem::Motivo_Perda(std::uint8_t& motivo) {
    motivo = TClass_Psicotropico::Get_MotivoPerda_ByNum(2);
    if (Operacao() != OperacoesNota::SaidasPerdas) return true;
    QString texto = QStringLiteral("2");
    if (modo_.isModo_PerdasBalancoTOV535())
        texto = QStringLiteral("4");
    else if (Servicos.EscolherMotivoPerda)
        texto = Servicos.EscolherMotivoPerda(*atual_, marcas_);
    qsizetype digitos = 0;
    while (digitos < texto.size() && texto.at(digitos) >= u'0' && texto.at(digitos) <= u'9') ++digitos;
    if (digitos == 0) {
        Mensagem(0, QStringLiteral("Motivo ") + texto + QStringLiteral(" inválido!"), 0, 0);
        return false;
    }
    motivo = TClass_Psicotropico::Get_MotivoPerda_ByNum(texto.left(digitos).toInt());
    return true;
}

bool TCadeiaItem::Vendedor_PorItem() const {
    return Config.VendedorPorItem && !modo_.isModo_PrintNFRetornoCliente() && !RetornoPorVenda();
}

QString TCadeiaItem::Checar_ValorMaximo(const TValoresDigitados& tela, bool& seguir) {
    seguir = true;
    const Currency teto = Currency::fromRaw(9999999900);
    if (Get_ValorTotalNota(tela) + tela.UnitarioDigitado * tela.QtdeDigitada <= teto) return QString();
    const char resposta =
        Pergunta(QStringLiteral("A quantidade ou o valor total que foi informado não parecem "
                                "estar correto. \rDeseja continuar ? "),
                 QStringLiteral("Atenção"), false);
    if (resposta != 'S') {
        if (modo_.isModo_PerdasBalancoTOV535())
            throw Exception(QStringLiteral(
                "O somatório do valor dos itens inseridos ultrapassaram o valor máximo permitido pelo "
                "lançamento de saídas por perda. Processo será abortado."));
        seguir = false;
        return QString();
    }
    if (modo_.isModo_PerdasBalancoTOV535()) PerguntarValor = false;
    return QString();
}

QString TCadeiaItem::Checar_Linha(const QString& codigo, std::int32_t quantidade, Currency unitario) const {
    TReg_ESTCAD atual;
    produto_.Get_Reg_ESTCAD(atual);
    if (codigo != atual.CodBarra)
        return QStringLiteral("Código de barras atual ") + codigo +
               QStringLiteral(" difere de entrada inicial ") + atual.CodBarra;
    const TReg_InfoProduto& info = atual_->InfoProduto;
    if (quantidade <= 0 || quantidade != info.Quantidade)
        return QStringLiteral("Falta informar a quantidade ou quantidade atual difere de informação inicial");
    if (unitario <= Currency() || unitario != info.ValorUnitario)
        return QStringLiteral("Problemas ao adicionar produto ") +
               Aspas(atual_->Produto.CodBarra + QLatin1Char('-') + CadeiaItem::Texto_Item(atual_->Produto)) +
               QStringLiteral(
                   ": Falta informar o valor unitário do item ou valor atual difere de informação inicial. "
                   "Verifique os valores atuais de Custo e Custo Médio do produto em questão");
    const int op = Operacao();
    if (op == OperacoesNota::TransferenciaImobilizado) {
        if (ParametrosHost::Texto(P::AcessoImobilizado) == QLatin1String("0"))
            return QStringLiteral("Usuário sem acesso a lançar imobilizado");
        if (!info.Imobilizado) return QStringLiteral("Este item não está definido como imobilizado");
    }
    if (op == OperacoesNota::Transferencia && info.Imobilizado)
        return QStringLiteral(
            "O produto informado está definido como Imobilizado. Utilize a opção adequada para transferir "
            "este "
            "produto");
    return QString();
}

// ---- deletion ----

QString TCadeiaItem::Deletar_ItemFitaDetalhe(int indice, bool somenteRemover, bool& ok) {
    ok = false;
    if (indice < 0) return QStringLiteral("Indexador (número sequencial) está inválido");
    int passo = 1;
    try {
        if (indice >= estado_.QtdeItens()) {
            ok = true;
            return QString();
        }
        if (!Config.DireitoExcluirItens)
            return QStringLiteral("Usuário sem acesso a excluir itens da fita detalhe - guia 3");
        passo = 2;
        QString mensagem;
        if (!somenteRemover) {
            passo = 7;
            const QString barra = estado_.Item(indice).Produto.CodBarra;
            bool encontrado = false;
            mensagem = Hit_Produto(barra, encontrado, true);
            if (!encontrado) return mensagem;
            passo = 8;
            Currency unitario;
            if (QString info = Show_InfoProduto(unitario); !info.isEmpty()) return info;
        }
        passo = 4;
        estado_.Itens().Retirar(indice);
        passo = 13;
        ok = true;
        return mensagem;
    } catch (const std::exception& e) {
        Reergue(FormaErro::Prefixo, QStringLiteral("Erro em Deletar_ItemFitaDetalhe-%1").arg(passo), e);
    }
}

// ---- totals ----

Currency TCadeiaItem::Bruto() const {
    const TListaItens& lista = estado_.Itens();
    Currency bruto = lista.Bruto();
    if (Operacao() == OperacoesNota::RetornoCliente && !Config.TributaFrete) bruto += lista.Frete();
    return bruto;
}

Currency TCadeiaItem::Get_ValorTotalNota(const TValoresDigitados& tela) const {
    Currency total = Bruto();
    switch (Operacao()) {
        case OperacoesNota::NotaConvenio:
        case OperacoesNota::RetornoCliente:
        case OperacoesNota::HomologacaoNFe:
        case OperacoesNota::HomologacaoNFCe:
        case OperacoesNota::HomologacaoSAT:
            total -= tela.Desconto;
            break;
        case OperacoesNota::Transferencia:
        case OperacoesNota::SaidasNaoEspecificadas:
        case OperacoesNota::SaidasFidelidade:
        case OperacoesNota::TransferenciaImobilizado:
            total += tela.Frete;
            break;
        default:
            break;
    }
    return total;
}

std::int32_t TCadeiaItem::Get_VendedorNota(std::int32_t vendedorForm, std::int32_t novo) const {
    const QHash<std::int32_t, int>& vendedores = estado_.Itens().Vendedores();
    // The distinct sellers of the lines, kept by the list, and the one about to join it.
    std::vector<int> codigos(vendedores.keyBegin(), vendedores.keyEnd());
    codigos.push_back(novo);
    return RegrasComissao::Get_VendedorNota(vendedorForm, codigos);
}
