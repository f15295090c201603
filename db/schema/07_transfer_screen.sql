-- Tables the transfer screen reads at start.

-- Effective ICMS per state: "1" when the state demands the effective-ICMS group of the NF-e.
create table if not exists paricm6 (
  icms_uf char(2) not null,
  icms_efetivo char(1) not null default '0',
  primary key (icms_uf)
) engine=InnoDB default charset=latin1;
