-- Interstate ICMS rates by pair of states, and the exclusion of ICMS from the PIS/COFINS base by
-- branch and validity.
create table tribinterestadual (
  trib_uf_origem char(2) not null,
  trib_uf_destino char(2) not null,
  trib_aliquota_icms decimal(10,4) not null default 0,
  primary key (trib_uf_origem, trib_uf_destino)
) engine=InnoDB default charset=latin1;

create table configexclpiscofins (
  cepc_fg int not null,
  cepc_data_vigencia date null,
  cepc_excluir_icms_base_pis_cofins char(1) not null default '0',
  cepc_usuario varchar(60) not null default '',
  cepc_data_alteracao datetime null,
  cepc_termo_aceito char(1) not null default '0',
  cepc_colaborador_liberou int not null default 0,
  key (cepc_fg, cepc_data_vigencia)
) engine=InnoDB default charset=latin1;
