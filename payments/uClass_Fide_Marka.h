#pragma once
// The Marka loyalty programme: its library (QuorFide_Marka), the branch's MARKA settings and the
// loyalty log rows of sales (vdafdl, vdafdl1). An object serves one reversal or one status update.

#include <QDate>
#include <QString>
#include <cstdint>

#include "documents/uClass_Venda.h"
#include "framework/BibliotecaDinamica.h"
#include "framework/Currency.h"
#include "framework/uClass_Base.h"
#include "platform/partners/QuorFide_Marka.h"

namespace Marka {
// The texts a reversal may answer besides success.
inline const QString kRetornarAplicacao = QStringLiteral("Marka_RetornarAplicacao");
inline const QString kProsseguir = QStringLiteral("Marka_Prosseguir");
// The programme's web service when the branch names none.
inline const QString kWebServicePadrao =
    QStringLiteral("http://ws.markafidelidade.com.br/webservice/linker20.asmx");
}  // namespace Marka

// One loyalty log row of a sale (vdafdl): the sale's transaction at the programme (operation 0) or
// its reversal by a return (operation 1).
struct TReg_VDAFDL {
    QString IdVenda;            // fdl_id_venda
    std::uint8_t Operacao = 0;  // 0 sale, 1 reversal
    // Cleared, the sale operation kind is the one of ordinal 1.
    TReg_ChaveNotaVenda Chave{0, static_cast<TOperacaoVenda>(1), 0, QString()};
    QString Cartao;
    Currency VlrCredito;
    Currency VlrResgate;
    QDate Data;
    QString Hora;
    std::uint8_t StatusSistema = 0;  // 0 written inside the posting, 1 after its commit
    std::uint8_t StatusMarka = 0;    // 1 reversed, 2 the user went on past a refusal, 0 otherwise
    QString Terminal;
};

void Init_Reg_NovaCapa(TReg_NovaCapa& capa);
void Init_Reg_AddItem(TReg_AddItem& item);
void Init_Reg_LoginInfo(TReg_LoginInfo& login);
void Init_Reg_ProxyFilial(TReg_ProxyParceiro& proxy);
// A text of a partner record, in Windows-1252 and cut to 255 characters.
void Set_TextoParceiro(ShortString& campo, const QString& texto);
QString Get_TextoParceiro(const ShortString& campo);
// The proxy of the logged branch as the partner libraries take it.
TReg_ProxyParceiro Get_ProxyParceiro();

class TClass_Fide_Marka : public TClass_Base {
public:
    // Loads and prepares the library when the branch has the integration; raises on failure.
    TClass_Fide_Marka(int canal, std::uint8_t chamador);
    ~TClass_Fide_Marka() override;

    bool isCriado() const { return criado_; }
    // The library's replies: empty on success, else the message.
    void NovaCapa(const TReg_NovaCapa& capa, QString& resposta);
    void AddItem(const TReg_AddItem& item, QString& resposta);
    // Status "" when reversed, else the programme's text (or the failure).
    void EstornaVenda(TReg_EstornaVenda& resposta, QString& status);

    // The sale's log row (operation 0); status "" or "<.EOF.>".
    void Consulta_VDAFDL(const TReg_ChaveNotaVenda& chave, QString& status);
    void Get_Reg_VDAFDL(TReg_VDAFDL& linha) const { linha = linha_; }
    // Replaces the row (and its item rows) by this one.
    void Gravar_VDAFDL(const TReg_VDAFDL& linha, QString& status);
    void Excluir_VDAFDL(const TReg_VDAFDL& linha, QString& status);
    void Atualizar_VDAFDL_StatusSistema(const TReg_VDAFDL& linha, std::uint8_t valor, QString& status);
    // The share of a sale item's points that returning `qtdeRetorno` units takes back; "<.EOF.>"
    // when the item or its points row is missing (the shares stay 0).
    void Get_Pontos_Produto_Estorno(const TReg_ChaveNotaVenda& chave, int seqItem, QString& status,
                                    Currency& credito, Currency& resgate, int qtdeRetorno,
                                    const QString& idVenda);
    std::uint8_t Get_Modelo() const { return modelo_; }
    // Computer name padded to 40 and volume serial padded to 10.
    QString isNSUFree() const;
    bool isConfigurado();
    const TReg_ConfigMarka& Config() const { return config_; }
    const TReg_LoginInfo& Login() const { return login_; }
    void Msg(const QString& texto, const QString& titulo) const;

private:
    void Criar(std::uint8_t chamador);
    void Carregar_Reg_LoginInfo(int filial, std::uint8_t chamador);
    void Ler_Linha();
    template <typename F, typename R>
    void Enviar(const QString& entrada, const R& registro, QString& resposta);

    TBibliotecaDinamica biblioteca_;
    bool criado_ = false;
    TReg_LoginInfo login_{};
    std::uint8_t modelo_ = 0;
    TReg_ConfigMarka config_{};
    bool debug_ = false;
    TReg_VDAFDL linha_;
};
