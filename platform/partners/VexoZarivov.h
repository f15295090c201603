#pragma once
// The card administrator's library "VexoZarivov": its facade interface and the objects handed to it.
// The library reads the objects in place, so their layouts are fixed: the first 4 bytes hold the
// class reference, texts are a length byte and 255 Windows-1252 bytes, and a reference inside an
// object is 32 bits wide. The module places every object it hands over below 4 GB, so that such a
// reference is the object's address.

#include <cstddef>
#include <cstdint>

#include "platform/host/HostRecords.h"

using TRef32 = std::uint32_t;

// The address a 32-bit reference holds; null for 0.
template <class T>
inline T* Ref32_Objeto(TRef32 ref) {
    return reinterpret_cast<T*>(static_cast<std::uintptr_t>(ref));
}

// Class references of the objects the module hands over.
enum TClasseVexo : TRef32 {
    kClasseProxyConfig = 0x5650'0001,
    kClasseKeyPARADM = 0x5650'0002,
    kClassePARADM = 0x5650'0003,
    kClasseKeyPARADM1 = 0x5650'0004,
    kClassePARADM1 = 0x5650'0005,
    kClasseLcCancProd = 0x5650'0006,
    kClasseListaObjetos = 0x5650'0007,
};

#pragma pack(push, 1)

// A long text: reference count and length before the bytes, a zero after them; a reference points
// to the first byte.
struct TTextoLongoCab {
    std::int32_t Referencias = -1;
    std::int32_t Tamanho = 0;
};

struct TVexo_ProxyConfig {
    TRef32 Classe = kClasseProxyConfig;
    std::int32_t Fg = 0;
    ShortString ProxyHost;
    std::int32_t ModoConexao = 0;
    TRef32 ProxyPass = 0;  // long text
    std::int32_t ProxyPort = 0;
    TRef32 ProxyUser = 0;  // long text
    ShortString Servidor;
    ShortString ServidorAux;
    std::int32_t Timeout = 0;
    std::int32_t ProxyTipo = 0;
};
static_assert(sizeof(TVexo_ProxyConfig) == 800);
static_assert(offsetof(TVexo_ProxyConfig, ProxyPass) == 268);
static_assert(offsetof(TVexo_ProxyConfig, Servidor) == 280);
static_assert(offsetof(TVexo_ProxyConfig, ProxyTipo) == 796);

struct TVexo_KeyPARADM {
    TRef32 Classe = kClasseKeyPARADM;
    ShortString CodigoAdm;
};
static_assert(sizeof(TVexo_KeyPARADM) == 260);

struct TVexo_PARADM {
    TRef32 Classe = kClassePARADM;
    TRef32 Key = 0;  // TVexo_KeyPARADM
    ShortString Descricao;
    ShortString WebService;
    ShortString Sistema;
    std::uint8_t GerarXML = 0;
    std::uint8_t Alinhamento[3] = {};
    std::int32_t Convenio = 0;
};
static_assert(sizeof(TVexo_PARADM) == 784);
static_assert(offsetof(TVexo_PARADM, GerarXML) == 776);
static_assert(offsetof(TVexo_PARADM, Convenio) == 780);

struct TVexo_KeyPARADM1 {
    TRef32 Classe = kClasseKeyPARADM1;
    std::int32_t Filial = 0;
    TRef32 Adm = 0;  // TVexo_KeyPARADM
};
static_assert(sizeof(TVexo_KeyPARADM1) == 12);

struct TVexo_PARADM1 {
    TRef32 Classe = kClassePARADM1;
    TRef32 Key = 0;  // TVexo_KeyPARADM1
    std::int32_t CodAcesso = 0;
    ShortString SenhaAcesso;
    std::int32_t VersaoXML = 2;
};
static_assert(sizeof(TVexo_PARADM1) == 272);
static_assert(offsetof(TVexo_PARADM1, VersaoXML) == 268);

struct TVexo_LcCancProd {
    TRef32 Classe = kClasseLcCancProd;
    ShortString CodProduto;
    std::uint8_t Alinhamento[4] = {};
    std::int64_t Valor = 0;  // ten-thousandths
    std::int32_t Quantidade = 0;
};
static_assert(sizeof(TVexo_LcCancProd) == 276);
static_assert(offsetof(TVexo_LcCancProd, Valor) == 264);
static_assert(offsetof(TVexo_LcCancProd, Quantidade) == 272);

// The list object of the class library: its item references, count and capacity; it owns its items.
struct TVexo_Lista {
    TRef32 Classe = kClasseListaObjetos;
    TRef32 Itens = 0;  // array of TRef32
    std::int32_t Quantidade = 0;
    std::int32_t Capacidade = 0;
    std::uint8_t DonoDosItens = 1;
};

#pragma pack(pop)

struct TGUID_Vexo {
    std::uint32_t D1;
    std::uint16_t D2;
    std::uint16_t D3;
    std::uint8_t D4[8];
};

// {FB249DD7-DEE2-4010-A8E3-4485AE91F6F0}
inline constexpr TGUID_Vexo kIID_IVexoZarivovFacade = {
    0xFB249DD7, 0xDEE2, 0x4010, {0xA8, 0xE3, 0x44, 0x85, 0xAE, 0x91, 0xF6, 0xF0}};

// The facade: the three operations of a reference-counted interface, then 28 in their fixed places.
// The module calls positions 1, 2, 16, 27 and 28; the others only keep the places.
class IVexoZarivovFacade {
public:
    virtual std::int32_t QueryInterface(const TGUID_Vexo& iid, void** objeto) = 0;
    virtual std::int32_t AddRef() = 0;
    virtual std::int32_t Release() = 0;
    virtual void SetProxyConfig(TVexo_ProxyConfig* proxy) = 0;                            // 1
    virtual bool SelecionarAdministradora(TVexo_PARADM* adm, TVexo_PARADM1* acesso) = 0;  // 2
    virtual void Operacao03() = 0;
    virtual void Operacao04() = 0;
    virtual void Operacao05() = 0;
    virtual void Operacao06() = 0;
    virtual void Operacao07() = 0;
    virtual void Operacao08() = 0;
    virtual void Operacao09() = 0;
    virtual void Operacao10() = 0;
    virtual void Operacao11() = 0;
    virtual void Operacao12() = 0;
    virtual void Operacao13() = 0;
    virtual void Operacao14() = 0;
    virtual void Operacao15() = 0;
    virtual bool CancelarProdTrans(std::int32_t transacao, TVexo_Lista* produtos) = 0;  // 16
    virtual void Operacao17() = 0;
    virtual void Operacao18() = 0;
    virtual void Operacao19() = 0;
    virtual void Operacao20() = 0;
    virtual void Operacao21() = 0;
    virtual void Operacao22() = 0;
    virtual void Operacao23() = 0;
    virtual void Operacao24() = 0;
    virtual void Operacao25() = 0;
    virtual void Operacao26() = 0;
    // Zero-terminated UTF-16 texts kept by the library until its next call.
    virtual const char16_t* GetMensagem() = 0;             // 27
    virtual const char16_t* GetMensagemComunicacao() = 0;  // 28

protected:
    ~IVexoZarivovFacade() = default;
};

// Library exports.
using TCreateVexoZarivovFacade = void (*)(IVexoZarivovFacade** facade);
using TDestroyVexoZarivovFacade = void (*)();
